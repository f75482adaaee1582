#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace i18n::phonenumbers
{
class PhoneNumberOfflineGeocoder;
}

// Caller numbers as people write and read them, for one region's numbering (an ISO 3166 two-letter code):
// the key that finds a number however it is written, the text to show, and the place a number belongs to.
// A text with anything but digits, blanks and + ( ) - . / in it is no number: a reason code or a name.
class PhoneNumbers
{
public:
    explicit PhoneNumbers(const QString& region = defaultRegion());
    ~PhoneNumbers();

    // The user's locale's country; "US" where the locale names none (C, POSIX).
    static QString defaultRegion();
    // The regions whose numbering is known, sorted by code; a region as people read it, "US United States".
    static QStringList regions();
    static QString regionName(const QString& code);
    static bool isRegion(const QString& code);

    QString region() const { return m_region; }
    void setRegion(const QString& region);
    // Off: numbers are shown as they came.
    void setFormatting(bool on) { m_formatting = on; }

    struct Reading {
        // E.164 ("+13125550100") where the number is valid in the region, else its bare digits; empty for
        // what is no number.
        QString key;
        // The national format for the region's own numbers, the international one for others; a text
        // that is no valid number, or any while formatting is off, as it came.
        QString shown;
    };
    Reading read(const QString& text) const;
    QString key(const QString& text) const { return read(text).key; }
    QString display(const QString& text) const { return read(text).shown; }
    // The digits of a number dialled without its area code, as a local call may report it ("5550100"),
    // and the start of the keys of the region's own numbers ("+1") that it may be the end of; empty when
    // the text is not such a number.
    QString localDigits(const QString& text) const;
    QString ownKeyStart() const;
    // Where the number belongs ("Chicago, IL", "United Kingdom"); empty when it is not known.
    QString place(const QString& text) const;

private:
    QString m_region;
    bool m_formatting = true;
    mutable std::unique_ptr<i18n::phonenumbers::PhoneNumberOfflineGeocoder> m_geocoder; // loaded when asked
};
