// Languages of the user interface: the LanguageId numbers with their codes and native names, the
// enumeration and set with which components declare the languages they offer, the writing
// direction, mirroring a control for a right-to-left language, and the language-change event.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace rs {

// A language everywhere in the program. English (0) is the base that every other language is laid
// over; the numbers are stored in settings, so they never change.
using LanguageId = int32_t;

inline constexpr LanguageId kLanguageIdEN = 0;
inline constexpr LanguageId kLanguageIdDE = 1;
inline constexpr LanguageId kLanguageIdDA = 2;
inline constexpr LanguageId kLanguageIdPTBR = 3;
inline constexpr LanguageId kLanguageIdES = 4;
inline constexpr LanguageId kLanguageIdZHSIMP = 5;
inline constexpr LanguageId kLanguageIdFR = 6;
inline constexpr LanguageId kLanguageIdRU = 7;
inline constexpr LanguageId kLanguageIdNL = 8;
inline constexpr LanguageId kLanguageIdIT = 9;
inline constexpr LanguageId kLanguageIdJA = 10;
inline constexpr LanguageId kLanguageIdSR = 11;
inline constexpr LanguageId kLanguageIdPL = 12;
inline constexpr LanguageId kLanguageIdAR = 13;

// The order of this enumeration is not the LanguageId order: an ordinal becomes a LanguageId only
// through LanguageToLanguageId.
enum TLanguages : uint8_t {
    langEN,
    langDE,
    langDA,
    langES,
    langFR,
    langIT,
    langNL,
    langPL,
    langPTBR,
    langRU,
    langSR,
    langAR,
    langJA,
    langZHSIMP,
};

// The languages a component offers: bit n stands for the member with ordinal n.
class TLanguageSet
{
public:
    constexpr TLanguageSet() = default;
    constexpr TLanguageSet(std::initializer_list<TLanguages> members)
    {
        for (TLanguages member : members)
            Include(member);
    }

    [[nodiscard]] constexpr bool Contains(TLanguages member) const
    {
        return member <= langZHSIMP && (m_bits & Bit(member)) != 0;
    }
    constexpr void Include(TLanguages member)
    {
        if (member <= langZHSIMP)
            m_bits |= Bit(member);
    }
    constexpr void Exclude(TLanguages member)
    {
        if (member <= langZHSIMP)
            m_bits &= ~Bit(member);
    }
    [[nodiscard]] constexpr uint32_t Bits() const { return m_bits; }

    friend constexpr bool operator==(TLanguageSet, TLanguageSet) = default;

private:
    static constexpr uint32_t Bit(TLanguages member) { return uint32_t { 1 } << member; }

    uint32_t m_bits = 0;
};

// Raised after the language has changed and the texts have been reloaded.
using TLanguageChangeNotification = std::function<void(int32_t newLanguage)>;

// The upper-case code ("EN", "PTBR", "ZHSIMP" ...); the empty text for a number that is no language.
[[nodiscard]] std::string GetLanguageCode(LanguageId language);
// The two-letter ISO code ("pt" for Brazilian Portuguese, "zh" for Simplified Chinese), "xx" for a
// number that is no language; upper-cased when asked.
[[nodiscard]] std::string GetLanguageIsoCode(LanguageId language, bool upperCase);
// -1 for a value outside the enumeration.
[[nodiscard]] LanguageId LanguageToLanguageId(TLanguages language);
// The language's name in its own language; the empty text for a value outside the enumeration.
[[nodiscard]] std::string GetLanguageNativeName(TLanguages language);
[[nodiscard]] bool IsRightToLeftLanguage(LanguageId language);

// The language file holds the chosen language as its one line "lang=" + the lower-case code.
inline constexpr const char* kLanguageFileName = "lang.cfg";
[[nodiscard]] std::string LanguageFileContent(LanguageId language);

// What mirroring needs of a windowed control. The widget layer implements it: the flipped state is
// false for a new control and toggles each time FlipChildren mirrors the children (with allLevels,
// their children in turn), positions measured from the other edge and left and right exchanged.
class TFlippableControl
{
public:
    virtual ~TFlippableControl() = default;
    [[nodiscard]] virtual bool Flipped() const = 0;
    virtual void FlipChildren(bool allLevels) = 0;
};

// Mirrors the control so that it follows the writing direction of the language; returns whether it
// mirrored. A control already in the right direction is left alone, so repeated loads of one
// language never mirror it back and forth.
bool FlipControlForLanguage(TFlippableControl& control, LanguageId language);

} // namespace rs
