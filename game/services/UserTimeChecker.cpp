/*
 * Turns a clock reading into ISO 8601 text and back, and uses the pair to remember when the game
 * first started. Start takes one reading of Now, then either parses the stored text and logs the
 * elapsed hours, or formats the reading, stores it and saves. Parse walks the text with a single
 * position that Digits and Expect move forward, and returns nothing at the first mismatch.
 */
#include "game/services/UserTimeChecker.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

// Reads exactly `n` digits at `pos`.
bool Digits(const std::string& s, size_t& pos, int n, int& out) {
    // The position moves only on success, but a failure part-way leaves a partial number in out,
    // so callers must not use it then.
    if (pos + n > s.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
        char c = s[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = out * 10 + (c - '0');
    }
    pos += n;
    return true;
}

bool Expect(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::string UserTimeChecker::Format(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    char body[32];
    std::strftime(body, sizeof body, "%Y-%m-%dT%H:%M:%S", &local);
    long off = local.tm_gmtoff;
    char sign = off < 0 ? '-' : '+';
    // The sign is taken off first, because dividing a negative offset would put a minus into both
    // the hours and the minutes. An offset of -12600 seconds becomes '-' and 12600, which prints
    // as "-03:30".
    if (off < 0) off = -off;
    char zone[48];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, off / 3600, (off / 60) % 60);
    return std::string(body) + zone;
}

std::optional<std::chrono::system_clock::time_point> UserTimeChecker::Parse(const std::string& text) {
    size_t p = 0;
    std::tm tm{};
    int year, month, day, hour, minute, second = 0;
    if (!Digits(text, p, 4, year) || !Expect(text, p, '-') || !Digits(text, p, 2, month) || !Expect(text, p, '-') ||
        !Digits(text, p, 2, day))
        return std::nullopt;
    if (p >= text.size() || (text[p] != 'T' && text[p] != ' ')) return std::nullopt;
    ++p;
    if (!Digits(text, p, 2, hour) || !Expect(text, p, ':') || !Digits(text, p, 2, minute)) return std::nullopt;
    if (p < text.size() && text[p] == ':') {
        ++p;
        if (!Digits(text, p, 2, second)) return std::nullopt;
        // The fraction is checked for at least one digit and then dropped, so the result is in
        // whole seconds.
        if (p < text.size() && (text[p] == '.' || text[p] == ',')) {
            ++p;
            size_t start = p;
            while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
            if (p == start) return std::nullopt;
        }
    }
    // Ranges are checked before the conversion because mktime and timegm carry an hour of 25 into
    // the next day instead of refusing it. Second 60 is let through for leap seconds.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;

    std::time_t tt;
    if (p == text.size()) {
        tm.tm_isdst = -1;  // local time, whatever its season
        tt = std::mktime(&tm);
    } else {
        long offset = 0;
        if (text[p] == 'Z') {
            ++p;
        } else if (text[p] == '+' || text[p] == '-') {
            int sign = text[p] == '-' ? -1 : 1;
            ++p;
            int oh, om = 0;
            if (!Digits(text, p, 2, oh)) return std::nullopt;
            if (p < text.size()) {
                if (text[p] == ':') ++p;
                if (!Digits(text, p, 2, om)) return std::nullopt;
            }
            if (oh > 23 || om > 59) return std::nullopt;
            offset = sign * (oh * 3600L + om * 60L);
        } else {
            return std::nullopt;
        }
        if (p != text.size()) return std::nullopt;
        // The fields are read as if they were UTC and the offset is then taken away: 08:56:34 with
        // +01:00 gives 07:56:34 UTC.
        tt = timegm(&tm) - offset;
    }
    if (tt == std::time_t(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(tt);
}

void UserTimeChecker::Start() {
    auto now = Now();
    if (keys::FirstOpenTime.Has()) {
        std::string stored = keys::FirstOpenTime.Get();
        auto first = Parse(stored);
        if (!first) {
            Log::Warning("UserTimeChecker: the stored first-open time \"" + stored +
                         "\" cannot be read; kept as it is");
            return;
        }
        double hours = std::chrono::duration<double, std::ratio<3600>>(now - *first).count();
        char h[32];
        std::snprintf(h, sizeof h, "%.1f", hours);
        Log::Info(std::string("Time since first open: ") + h + " hours");
        // The limit is tested on the unrounded value, so 23.96 hours is logged as "24.0" and still
        // counts as less than 24.
        Log::Info(hours >= 24 ? "More than 24 hours since the first open."
                              : "Less than 24 hours since the first open.");
        return;
    }
    std::string text = Format(now);
    keys::FirstOpenTime.Set(text);
    PlayerPrefs::Save();
    Log::Info("First time opening the game: " + text);
}

}  // namespace cb
