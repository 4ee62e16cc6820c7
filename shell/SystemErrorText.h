#pragma once

#include <QString>

// The reason behind a failed system call, in Russian: "на диске нет места" for ENOSPC and
// so on; an unusual code gets "системная ошибка N", never the system's English text.
QString SystemErrorText(int errorCode);
