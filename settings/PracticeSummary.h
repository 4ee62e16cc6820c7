#pragma once

#include "settings/BellPlan.h"
#include "settings/Practices.h"

#include <QString>

// The line under a practice's name that tells it apart from the others:
// "Дыхание · 10 мин · Ливень · колокольчики: в начале, в конце". `bells` are the bells it plays
// with; without them the bells are left out and the length is the practice's own.
QString PracticeSummary(const TPractice &practice, const TBellPlan *bells);

// "без колокольчиков", or where they ring: "колокольчики: в начале, каждые 10 мин, в конце".
QString BellsSummary(const TBellPlan &bells);
