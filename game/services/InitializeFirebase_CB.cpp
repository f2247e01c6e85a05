#include "game/services/InitializeFirebase_CB.h"

#include <wctype.h>
#include <locale.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "game/services/AnalyticsServices.h"
#include "game/services/ThreadDispatcher.h"

namespace cb {
namespace {

constexpr char32_t kBadCodePoint = 0xFFFFFFFF;

// Reads one code point at `pos` and moves past it; malformed input gives kBadCodePoint.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos++);
    if (b < 0x80) return b;
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return kBadCodePoint;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return kBadCodePoint;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBadCodePoint;
    return cp;
}

// The C library's Unicode classes, independent of the process locale. Without the locale every
// code point beyond ASCII counts as a letter, so a foreign name is sent rather than lost.
locale_t UnicodeClasses() {
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return loc;
}

bool IsLetter(char32_t cp) {
    if (cp == kBadCodePoint) return false;
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    locale_t loc = UnicodeClasses();
    return !loc || iswalpha_l(wint_t(cp), loc);
}

bool IsWordCharacter(char32_t cp) {
    if (cp == kBadCodePoint) return false;
    if (cp < 0x80) return cp == '_' || (cp >= '0' && cp <= '9') || IsLetter(cp);
    locale_t loc = UnicodeClasses();
    return !loc || iswalnum_l(wint_t(cp), loc);
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

void InitializeFirebase_CB::Awake() {
    _Instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void InitializeFirebase_CB::OnDestroy() {
    if (_Instance == this) _Instance = nullptr;
}

void InitializeFirebase_CB::LogFirebaseEvent(const std::string& CustomEvent) {
    // If the pool is already shutting down, check here: the event still goes through the queue.
    if (!ThreadPool::Shared().Submit([name = CustomEvent] { HandleLoggingInBackground(name); }))
        HandleLoggingInBackground(CustomEvent);
    if (IsValidEventName(CustomEvent))
        Log::Info("Firebase LogEvent " + CustomEvent);
    else
        Log::Error("Firebase Event Error: " + CustomEvent);
}

void InitializeFirebase_CB::HandleLoggingInBackground(const std::string& customEventObject) {
    std::string name = customEventObject;
    if (IsValidEventName(name)) {
        ThreadDispatcher::Enqueue([name] {
            if (IFirebaseAnalyticsSdk* sdk = AnalyticsServices::GetFirebase()) sdk->LogEvent(name);
        });
    } else {
        ThreadDispatcher::Enqueue([name] { Log::Error("Firebase Event Error: " + name); });
    }
}

bool InitializeFirebase_CB::IsValidEventName(std::string_view eventName) {
    if (eventName.empty()) return false;

    size_t length = 0;
    for (size_t pos = 0; pos < eventName.size(); ++length) NextCodePoint(eventName, pos);
    if (length > 40) return false;

    size_t pos = 0;
    if (!IsLetter(NextCodePoint(eventName, pos))) return false;

    for (pos = 0; pos < eventName.size();)
        if (!IsWordCharacter(NextCodePoint(eventName, pos))) return false;

    for (std::string_view reserved : ReservedEventNames)
        if (EqualsIgnoreCase(eventName, reserved)) return false;

    for (std::string_view prefix : {"firebase_", "google_", "ga_"})
        if (StartsWithIgnoreCase(eventName, prefix)) return false;
    return true;
}

}  // namespace cb
