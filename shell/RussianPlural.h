#pragma once

// Russian's three forms of a counted word: `one` after 1, 21, 31..., `few` after 2-4, 22-24...,
// `many` after the rest, the teens included. The three are the source texts of one counted
// message, each marked with QT_TRANSLATE_N_NOOP: Russian shows the chosen one as it is, and
// another language picks its own form by the count whichever source it is given.
inline const char *RussianPlural(long long count, const char *one, const char *few,
                                 const char *many)
{
    const long long lastTwo = count % 100;
    const long long last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}
