#include "core/Countdown.h"

#include <cmath>

#include "platform/SysUtils.h"

Countdown CountdownAt(double daysToStart, double daysToEnd, char option) {
    const bool plain = option == 'B' || daysToStart == daysToEnd;
    // In this order: a start exactly now counts as before the start.
    if (daysToStart < 0 && daysToEnd >= 0) return {CountdownPhase::Running, -daysToStart, plain};
    if (daysToStart >= 0) return {CountdownPhase::BeforeStart, daysToStart, plain};
    if (plain) return {CountdownPhase::SinceStart, -daysToStart, plain};
    return {CountdownPhase::SinceEnd, -daysToEnd, plain};
}

AnsiString StatusPhrase(const Countdown& countdown, char option, const AnsiString& name) {
    switch (countdown.phase) {
    case CountdownPhase::Running:
        if (option == 'B') return "祝！" + name + " おめでとう！";
        return "ただいま " + name + " 真っ最中...";
    case CountdownPhase::BeforeStart:
        return name + (countdown.plainWording ? "まであと..." : "開始まであと...");
    case CountdownPhase::SinceStart:
        return name + "からすでに...";
    case CountdownPhase::SinceEnd:
        return name + "終了からすでに...";
    }
    return name;
}

AnsiString NameWithCount(const AnsiString& name, char option, std::int32_t passCount) {
    if (passCount <= 0) return name;
    if (option == 'B') return name + "（満" + IntToStr(passCount) + "歳）";
    return IntToStr(static_cast<long long>(passCount) + 1) + "回目の" + name;
}

CompactSplit SplitCompact(double days, bool beforeStart, Word startSecond, Word nowSecond) {
    CompactSplit s{};
    s.days = static_cast<std::int32_t>(std::floor(days));
    const double hours = (days - s.days) * 24;
    s.hours = static_cast<std::int32_t>(std::floor(hours));
    s.minutes = static_cast<std::int32_t>(std::floor((hours - s.hours) * 60));
    s.seconds = beforeStart ? startSecond - nowSecond : nowSecond - startSecond;
    if (s.seconds < 0) s.seconds += 60;
    return s;
}

AnsiString CompactLine(const CompactSplit& split) {
    return IntToStr(split.days) + "日 " + IntToStr(split.hours) + "時間 " + IntToStr(split.minutes) + "分 " +
           IntToStr(split.seconds) + "秒";
}
