#pragma once

#include "frame/Clock.h"

#include <QDate>

namespace valto {

// QDate and the program's clock: the one way the desktop asks for today.
inline QDate QDateOf(const CivilDate& date)
{
    return {date.year, date.month, date.day};
}

inline CivilDate CivilDateOf(const QDate& date)
{
    return {date.year(), date.month(), date.day()};
}

inline QDate TodayDate()
{
    return QDateOf(Today());
}

}  // namespace valto
