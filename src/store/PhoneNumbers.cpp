/*
 * Turns caller texts into keys, display text and places for one region, using libphonenumber.
 * Every text is first screened by isNumberText: one with anything other than digits, blanks and +
 * ( ) . / - in it gets an empty key and is shown unchanged. A text that passes is parsed against
 * m_region and checked for validity. A valid number is keyed as E.164. A number-like text that is
 * not valid is keyed on its bare digits. The geocoder is built on the first place() call and then
 * kept.
 */
#include "PhoneNumbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <set>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace
{

PhoneNumberUtil& util()
{
    return *PhoneNumberUtil::GetInstance();
}

bool isNumberText(const QString& text)
{
    // At least one digit is required, with only the allowed characters around it: "(312) 555-0100"
    // matches; "PRIVATE", "+-" and "" do not. Trimming first lets a text with a leading or
    // trailing tab or line end still match.
    static const QRegularExpression kNumber(QStringLiteral("^[0-9 +()./-]*[0-9][0-9 +()./-]*$"));
    return kNumber.match(text.trimmed()).hasMatch();
}

// The number, when the text is one that parses in the region.
std::optional<PhoneNumber> parsed(const QString& text, const QString& region)
{
    // Screening before Parse means a name or reason code never gets a key, whatever Parse might
    // make of it.
    if (!isNumberText(text))
        return std::nullopt;
    PhoneNumber number;
    // A national text is read in the region: "5550100" in US gets calling code 1. A text starting
    // with "+" carries its own code.
    if (util().Parse(text.trimmed().toStdString(), region.toStdString(), &number)
        != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    return number;
}

std::optional<PhoneNumber> valid(const QString& text, const QString& region)
{
    // Parsing is not enough here; localDigits uses parsed() directly because the short local
    // numbers it needs fail IsValidNumber.
    std::optional<PhoneNumber> number = parsed(text, region);
    if (number && !util().IsValidNumber(*number))
        return std::nullopt;
    return number;
}

QString digitsOf(QString text)
{
    // "(312) 555-0100" becomes "3125550100"; a leading "+" is dropped too.
    static const QRegularExpression kNotDigit(QStringLiteral("[^0-9]"));
    return text.remove(kNotDigit);
}

QString formatted(const PhoneNumber& number, PhoneNumberUtil::PhoneNumberFormat format)
{
    std::string text;
    util().Format(number, format, &text);
    return QString::fromStdString(text);
}

} // namespace

PhoneNumbers::PhoneNumbers(const QString& region)
{
    setRegion(region);
}

PhoneNumbers::~PhoneNumbers() = default;

QString PhoneNumbers::defaultRegion()
{
    const QLocale locale = QLocale::system();
    // Under a C or POSIX locale the code is not a two-letter region, so isRegion refuses it and
    // "US" is used.
    const QString code = QLocale::territoryToCode(locale.territory());
    return isRegion(code) ? code : QStringLiteral("US");
}

QStringList PhoneNumbers::regions()
{
    // std::set keeps the codes sorted and unique, so the list comes out in code order.
    std::set<std::string> regions;
    util().GetSupportedRegions(&regions);
    QStringList codes;
    for (const std::string& region : regions)
        codes << QString::fromStdString(region);
    return codes;
}

QString PhoneNumbers::regionName(const QString& code)
{
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    return territory == QLocale::AnyTerritory
               ? code
               : code + QLatin1Char(' ') + QLocale::territoryToString(territory);
}

bool PhoneNumbers::isRegion(const QString& code)
{
    // GetCountryCodeForRegion gives 0 for a region libphonenumber does not know. Together with the
    // length and case checks, this refuses "us", "USA" and unknown codes.
    return code.size() == 2 && code == code.toUpper()
           && util().GetCountryCodeForRegion(code.toStdString()) != 0;
}

void PhoneNumbers::setRegion(const QString& region)
{
    // An invalid region falls back to the locale's, so m_region always holds a region code
    // accepted by isRegion.
    m_region = isRegion(region) ? region : defaultRegion();
}

PhoneNumbers::Reading PhoneNumbers::read(const QString& text) const
{
    if (!isNumberText(text))
        return {QString(), text};
    const std::optional<PhoneNumber> number = valid(text, m_region);
    // Number-like but invalid text is keyed on its digits, so "555-0100" and "5550100" still find
    // each other.
    if (!number)
        return {digitsOf(text), text};
    // Calling codes are compared, not regions: with region US a Canadian number (also +1) counts
    // as own and is shown in national format.
    const bool own = number->country_code() == util().GetCountryCodeForRegion(m_region.toStdString());
    return {formatted(*number, PhoneNumberUtil::E164),
            m_formatting
                ? formatted(*number, own ? PhoneNumberUtil::NATIONAL : PhoneNumberUtil::INTERNATIONAL)
                : text};
}

QString PhoneNumbers::localDigits(const QString& text) const
{
    const std::optional<PhoneNumber> number = parsed(text, m_region);
    // Possible only locally means too short to be valid: its key would be its digits.
    if (!number || util().IsPossibleNumberWithReason(*number) != PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY)
        return {};
    // In region US, "555-0100" is possible only locally, giving "5550100". Callers match this
    // against the end of keys that start with ownKeyStart().
    return digitsOf(text);
}

QString PhoneNumbers::ownKeyStart() const
{
    // Region US gives "+1"; region GB gives "+44".
    return QLatin1Char('+') + QString::number(util().GetCountryCodeForRegion(m_region.toStdString()));
}

QString PhoneNumbers::place(const QString& text) const
{
    const std::optional<PhoneNumber> number = valid(text, m_region);
    if (!number)
        return {};
    // The geocoder is created on first use and kept; m_geocoder is mutable so this const method
    // can do that.
    if (!m_geocoder)
        m_geocoder = std::make_unique<i18n::phonenumbers::PhoneNumberOfflineGeocoder>();
    // Places are named in the user's language; where the locale names none (C, POSIX), in English.
    const QLocale::Language language = QLocale::system().language();
    const QByteArray code =
        language == QLocale::C ? QByteArray("en") : QLocale::languageToCode(language).toLatin1();
    return QString::fromStdString(
        m_geocoder->GetDescriptionForNumber(*number, icu::Locale(code.constData()), m_region.toStdString()));
}
