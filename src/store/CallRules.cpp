/*
 * Cleans caller text before it is stored or shown. It drops control and bidirectional characters,
 * decodes raw bytes as UTF-8 with a Latin-1 fallback, and turns empty values and the one-letter
 * reason codes into fixed words before cutting them to the field sizes. reasonWord is the one
 * place the codes are recognised, and isReasonCode and applyReasonWords both go through it. The
 * last two functions turn block actions into the names stored with a call and back.
 */
#include "CallRules.h"

#include "CallSchema.h"
#include "LoggedCall.h"

#include <QStringDecoder>

namespace CallRules
{

namespace
{

QString reasonWord(const QString& text)
{
    const QString code = text.trimmed();
    // The text is trimmed first, so " O" and "O" both match; the compare keeps case, so a lone "o"
    // gives an empty word.
    if (code == QLatin1String("O"))
        return kUnavailable;
    if (code == QLatin1String("P"))
        return kBlocked;
    return {};
}

} // namespace

QString printable(const QString& value)
{
    QString text = value;
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        const bool bidiControl = u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e)
                                 || (u >= 0x2066 && u <= 0x2069);
        return (c.category() == QChar::Other_Control && c != QLatin1Char('\t')) || bidiControl;
    });
    return text;
}

QString textOf(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // On any bad sequence the whole input is read again as Latin-1, not just the bad part.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool isReasonCode(const QString& value)
{
    return !reasonWord(value).isEmpty();
}

void applyReasonWords(QString& number, QString& name)
{
    if (number.isEmpty()) {
        number = kNoNumber;
    } else if (const QString word = reasonWord(number); !word.isEmpty()) {
        number = word;
        name = word;
    }
    if (name.isEmpty())
        name = kUnknownCaller;
    else if (const QString word = reasonWord(name); !word.isEmpty())
        name = word;
    // Truncation comes last, so a word put in above is cut as well.
    number.truncate(CallSchema::kNumberSize);
    name.truncate(CallSchema::kNameSize);
}

QString callCount(qint64 count)
{
    return count == 1 ? QStringLiteral("1 call") : QStringLiteral("%1 calls").arg(count);
}

} // namespace CallRules

QString blockActionName(BlockAction action)
{
    switch (action) {
    case BlockAction::HangUp:
        return QStringLiteral("HangUp");
    case BlockAction::Silence:
        return QStringLiteral("Silence");
    case BlockAction::LogOnly:
        return QStringLiteral("LogOnly");
    case BlockAction::None:
        break;
    }
    return {};
}

BlockAction blockActionNamed(const QString& name)
{
    // None is not searched, and its name is empty, so an empty or unknown name falls through to
    // None; the compare ignores case, so "hangup" gives HangUp.
    for (const BlockAction action : {BlockAction::HangUp, BlockAction::Silence, BlockAction::LogOnly}) {
        if (name.compare(blockActionName(action), Qt::CaseInsensitive) == 0)
            return action;
    }
    return BlockAction::None;
}
