#pragma once
// Whole and decimal numbers as the program reads and writes them. The decimal separator is the
// run's one setting, taken once at start-up and passed in; no thousands separator anywhere.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace marvento {

// Fails with "'%s' is not a valid integer value".
std::int32_t LeggiIntero(std::string_view testo);

// Fails with "'%s' is not a valid floating point value".
double LeggiDecimale(std::string_view testo, char separatore);

// LeggiDecimale without the failure: false for a text that it refuses, and valore then undefined.
bool ProvaDecimale(std::string_view testo, char separatore, double& valore);

// The common numbers of a file read at once, as LeggiIntero and LeggiDecimale would read them, false
// for any other text (which the caller then reads the full way): a whole number of 1 to 9 digits;
// a decimal of digits, then perhaps the separator and more digits, 15 digits at most. A decimal
// is then its digits as a whole number over a power of ten, both exact in a double: one division
// rounds it correctly.
inline bool InteroBreve(std::string_view testo, std::int32_t& valore)
{
    if (testo.empty() || testo.size() > 9)
        return false;
    std::int32_t cifre = 0;
    for (const char c : testo) {
        if (c < '0' || c > '9')
            return false;
        cifre = cifre * 10 + (c - '0');
    }
    valore = cifre;
    return true;
}

// The powers of ten that are exact in a double.
inline constexpr double kPotenzeDieci[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal without exponent whose digits make a whole number below 2^53 is that number over a
// power of ten up to 10^22, both exact in a double: one division, rounded once, gives the same
// correctly rounded value as from_chars, without rewriting the text. False beyond 15 digits.
inline bool DecimaleSemplice(std::string_view intere, std::string_view decimali, bool negativo,
                             double& valore)
{
    if (intere.size() + decimali.size() > 15)
        return false; // 15 digits stay below 2^53
    std::uint64_t cifre = 0;
    for (const char c : intere)
        cifre = cifre * 10 + static_cast<std::uint64_t>(c - '0');
    for (const char c : decimali)
        cifre = cifre * 10 + static_cast<std::uint64_t>(c - '0');
    const double assoluto = static_cast<double>(cifre) / kPotenzeDieci[decimali.size()];
    valore = negativo ? -assoluto : assoluto;
    return true;
}

inline bool DecimaleBreve(std::string_view testo, char separatore, double& valore)
{
    // One pass, without a call: most figures of a large file are a few characters.
    if (testo.empty() || testo.size() > 16 || testo[0] == separatore)
        return false; // at most 15 digits and the separator; digits before it
    std::uint64_t cifre = 0;
    std::size_t decimali = 0;
    bool punto = false;
    for (const char c : testo) {
        if (c >= '0' && c <= '9') {
            cifre = cifre * 10 + static_cast<std::uint64_t>(c - '0');
            decimali += punto ? 1 : 0;
        } else if (c == separatore && !punto) {
            punto = true;
        } else {
            return false;
        }
    }
    if (testo.size() - (punto ? 1 : 0) > 15)
        return false; // 15 digits stay below 2^53
    valore = static_cast<double>(cifre) / kPotenzeDieci[decimali];
    return true;
}

// InteroBreve and DecimaleBreve for a text of at most eight bytes whose first eight bytes may all be
// read (it lies in a larger buffer), a word at a time: no branch on its characters, whose number
// varies from figure to figure and would be mispredicted at every other one. The same answers;
// false for a longer text too.
namespace otto {

inline constexpr bool kPiccolo = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
inline constexpr std::uint64_t kUni = 0x0101010101010101u;

// The whole number of the n digits (1 to 8) in the low bytes of x, the first one lowest; false
// when one of them is not a digit.
inline bool Cifre(std::uint64_t x, std::size_t n, std::uint32_t& valore)
{
    const auto sotto = static_cast<unsigned>(8 * (8 - n));
    // The digits moved to the top, the first one the most significant: zeros before them.
    x = (x << sotto) | ((kUni * '0') & ((std::uint64_t{1} << sotto) - 1));
    if (((x & (kUni * 0xF0)) | (((x + kUni * 0x06) & (kUni * 0xF0)) >> 4)) != kUni * 0x33)
        return false;
    x = ((x & (kUni * 0x0F)) * 2561) >> 8;
    x = ((x & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
    valore = static_cast<std::uint32_t>(((x & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32);
    return true;
}

inline std::uint64_t Parola(const char* testo, std::size_t n)
{
    std::uint64_t parola = 0;
    std::memcpy(&parola, testo, sizeof parola);
    return n == 8 ? parola : parola & ((std::uint64_t{1} << (8 * n)) - 1);
}

} // namespace otto

inline bool InteroOtto(const char* testo, std::size_t n, std::int32_t& valore)
{
    std::uint32_t cifre = 0;
    if (!otto::kPiccolo || n - 1 >= 8)
        return InteroBreve(std::string_view(testo, n), valore);
    if (!otto::Cifre(otto::Parola(testo, n), n, cifre))
        return false;
    valore = static_cast<std::int32_t>(cifre);
    return true;
}

inline bool DecimaleOtto(const char* testo, std::size_t n, char separatore, double& valore)
{
    if (!otto::kPiccolo || n - 1 >= 8)
        return DecimaleBreve(std::string_view(testo, n), separatore, valore);
    std::uint64_t x = otto::Parola(testo, n);
    // The bytes equal to the separator, exactly: 0x80 in each, within the text.
    const std::uint64_t z = x ^ (otto::kUni * static_cast<unsigned char>(separatore));
    const std::uint64_t tutti = n == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    const std::uint64_t punti =
        ~(((z & (otto::kUni * 0x7F)) + otto::kUni * 0x7F) | z) & (otto::kUni * 0x80) & tutti;
    std::size_t decimali = 0;
    if (punti != 0) {
        const auto k = static_cast<unsigned>(__builtin_ctzll(punti)) / 8; // the first one
        if (k == 0)
            return false; // digits before it
        // The separator taken out; a second one stays and fails as a digit.
        const std::uint64_t prima = (std::uint64_t{1} << (8 * k)) - 1;
        x = (x & prima) | ((x >> 8) & ~prima);
        decimali = n - 1 - k;
        --n;
    }
    std::uint32_t cifre = 0;
    if (!otto::Cifre(x, n, cifre))
        return false;
    valore = static_cast<double>(cifre) / kPotenzeDieci[decimali];
    return true;
}

// The pattern "0.000": 18 significant digits, then half away from zero at three decimals; "-" only
// when the rounded value is not zero; every integer digit, however large. An infinite value is
// written "INF" or "-INF", not a number "NAN". Never fails.
std::string FormattaDecimale(long double valore, char separatore);

std::string FormattaIntero(std::int32_t valore);

// A figure as the charts' legends and the messages show it: at most three decimals, trailing zeros
// dropped, no thousands separator.
std::string TestoLegenda(double valore, char separatore);

} // namespace marvento
