#include "NcidLine.h"

#include "CallRules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{

// NCID's words for a withheld or missing value, as the reason codes calls are stored with.
QString callerValue(const QString& value)
{
    if (value == QLatin1String("OUT-OF-AREA"))
        return QStringLiteral("O");
    if (value == QLatin1String("PRIVATE") || value == QLatin1String("ANONYMOUS"))
        return QStringLiteral("P");
    if (value == QLatin1String("-") || value == QLatin1String("NO NAME")
        || value == QLatin1String("NO-NUMBER"))
        return {};
    return value;
}

// The labels of NCID's fields. A value may hold a star ("*67", "STAR*CO"), so a value runs up to the
// next star that opens a known label, or to the line's closing star.
constexpr std::array<std::string_view, 18> kLabels{"DATE",  "TIME",  "LINE",  "NMBR",  "MESG",  "NAME",
                                                   "FNMBR", "NTYPE", "CTRY",  "LOCA",  "CARI",  "RING",
                                                   "CALL",  "TYPE",  "HTYPE", "MTYPE", "SCALL", "ECALL"};

qsizetype nextLabelStar(QByteArrayView pairs, qsizetype from)
{
    for (qsizetype star = pairs.indexOf('*', from); star >= 0; star = pairs.indexOf('*', star + 1)) {
        const qsizetype labelEnd = pairs.indexOf('*', star + 1);
        if (labelEnd < 0)
            return -1;
        const QByteArrayView token = pairs.sliced(star + 1, labelEnd - star - 1);
        if (std::find(kLabels.begin(), kLabels.end(), std::string_view(token.data(), token.size()))
            != kLabels.end())
            return star;
    }
    return -1;
}

// The value of a label in NCID's field pairs, "*LABEL*value*LABEL*value*"; empty when absent.
QString ncidField(QByteArrayView pairs, QByteArrayView label)
{
    for (qsizetype at = nextLabelStar(pairs, 0); at >= 0;) {
        const qsizetype valueStart = pairs.indexOf('*', at + 1) + 1;
        const qsizetype next = nextLabelStar(pairs, valueStart);
        QByteArrayView value = pairs.sliced(valueStart, (next < 0 ? pairs.size() : next) - valueStart);
        if (next < 0) {
            value = value.trimmed();
            if (value.endsWith('*'))
                value.chop(1); // the line's closing star
        }
        if (pairs.sliced(at + 1, valueStart - at - 2) == label)
            return CallRules::textOf(value).trimmed();
        at = next;
    }
    return {};
}

} // namespace

NcidLine NcidLine::read(QByteArrayView line)
{
    NcidLine result;
    // Hung up, blocked, from a paired phone, call waiting: incoming calls all, as a CID line is.
    const bool call = line.startsWith("CID:") || line.startsWith("HUP:") || line.startsWith("BLK:")
                      || line.startsWith("PID:") || line.startsWith("WID:");
    if (call) {
        const QByteArrayView pairs = line.sliced(4);
        result.kind = Kind::Call;
        result.number = callerValue(ncidField(pairs, "NMBR"));
        result.name = callerValue(ncidField(pairs, "NAME"));
        // Taken for a number only: a withheld one is shown in its words.
        const QString shownNumber = callerValue(ncidField(pairs, "FNMBR"));
        if (!CallRules::isReasonCode(result.number) && !CallRules::isReasonCode(shownNumber))
            result.shownNumber = shownNumber;
        result.place = callerValue(ncidField(pairs, "LOCA"));
        result.blocked = line.startsWith("HUP:")   ? BlockAction::HangUp
                         : line.startsWith("BLK:") ? BlockAction::Silence
                                                   : BlockAction::None;
    } else if (line.startsWith("CIDINFO:")) {
        result.kind = Kind::RingInfo;
        bool isNumber = false;
        result.ring = ncidField(line.sliced(8), "RING").toInt(&isNumber);
        if (!isNumber)
            result.kind = Kind::Other;
    } else if (line.startsWith("200")) {
        result.kind = Kind::Greeting;
        result.text = CallRules::textOf(line.sliced(3)).trimmed();
    } else if (line.startsWith("300")) {
        result.kind = Kind::StartupEnd;
    }
    return result;
}
