/*
 * Reads text exported from the Windows registry editor into a RegistryTree. merge reads the file
 * within a size bound and passes its bytes to mergeText. mergeText joins continued lines, checks
 * the header, then walks the lines while keeping track of the current key. Key lines add or remove
 * keys, and value lines set or remove values through readQuoted and readData. A bad line is
 * skipped and reported with the file name and its line number, and the merge goes on. Only keys
 * under HKEY_LOCAL_MACHINE are stored, by their path below that root.
 */
#include "RegistryFile.h"

#include "PlainFile.h"
#include "RegistryTree.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace
{

// Far larger than any list of modems: a bigger file is not one, and is not read into memory.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

// A quoted name or string at the start of text; *rest gets what follows the closing quote.
std::optional<QString> readQuoted(QStringView text, QStringView* rest)
{
    // Text that does not begin with a quote is not a quoted string.
    if (!text.startsWith(QLatin1Char('"')))
        return std::nullopt;
    QString result;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash takes the next character literally, so "a\"b" gives a"b and "c:\\x" gives
        // c:\x.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            result += text.at(++i);
        } else if (c == QLatin1Char('"')) {
            *rest = text.mid(i + 1).trimmed();
            return result;
        } else {
            result += c;
        }
    }
    // The text ran out before a closing quote, so it is not a quoted string.
    return std::nullopt;
}

std::optional<QByteArray> readHexBytes(QStringView text)
{
    QByteArray bytes;
    for (QStringView part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Each comma-separated part is one byte in hex: "0a, ff" gives 0x0a 0xff, and "100" fails.
        // Empty parts are skipped, so a trailing comma is accepted, and empty text gives empty
        // data.
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xff)
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

std::optional<RegistryTree::Value> readData(QStringView data)
{
    QStringView rest;
    // The data is a string only when nothing follows its closing quote.
    if (const std::optional<QString> text = readQuoted(data, &rest); text && rest.isEmpty())
        return RegistryTree::text(*text);
    if (data.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        // mid(6) drops "dword:". The number is hex and is stored little-endian: dword:00000102
        // becomes the bytes 02 01 00 00.
        const quint32 number = data.mid(6).trimmed().toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((number >> (8 * i)) & 0xff);
        return RegistryTree::Value{RegistryTree::Dword, bytes};
    }
    // "hex:" means Binary; "hex(7):" takes its type from the hex digits in the parentheses.
    // Capture 2 is the list of bytes.
    static const QRegularExpression hex(QStringLiteral("^hex(?:\\(([0-9a-fA-F]+)\\))?:(.*)$"));
    const QRegularExpressionMatch match = hex.match(data.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<QByteArray> bytes = readHexBytes(match.capturedView(2));
    if (!bytes)
        return std::nullopt;
    const quint32 type =
        match.hasCaptured(1) ? match.capturedView(1).toUInt(nullptr, 16) : RegistryTree::Binary;
    return RegistryTree::Value{type, *bytes};
}

// A key line "[HKEY_LOCAL_MACHINE\...]" gives the path below the root; other roots give nothing.
std::optional<QString> keyPathBelowRoot(QStringView fullPath)
{
    QStringView path = fullPath;
    // The root itself, in any case, gives the empty path, which names the tree's root.
    if (path.compare(kRoot, Qt::CaseInsensitive) == 0)
        return QString();
    if (!path.startsWith(kRoot + QLatin1Char('\\'), Qt::CaseInsensitive))
        return std::nullopt;
    // "HKEY_LOCAL_MACHINE\Software\X" gives "Software\X"; "HKEY_LOCAL_MACHINEX" is rejected
    // because the backslash is required.
    return path.mid(kRoot.size() + 1).toString();
}

// Joins lines continued with a trailing backslash (long hex data), keeping the first line's number.
QList<std::pair<int, QString>> logicalLines(const QString& text)
{
    QList<std::pair<int, QString>> lines;
    bool continued = false;
    int number = 0;
    // Physical lines are counted from 1, so a joined value reports the number of its first line.
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (continued)
            lines.last().second += line;
        else
            lines.append({number, line});
        // Only hex data continues, so a string that ends in a backslash stays whole. The test
        // looks at the joined line, so the later physical lines of hex data continue as well. The
        // backslash is chopped before the next line is appended.
        continued = line.endsWith(QLatin1Char('\\')) && lines.last().second.contains(QLatin1String("=hex"));
        if (continued)
            lines.last().second.chop(1);
    }
    return lines;
}

} // namespace

namespace RegistryFile
{

QStringList merge(RegistryTree& tree, const QString& filePath)
{
    QString error;
    const std::optional<QByteArray> text = PlainFile::read(filePath, kMaxFileBytes, &error);
    if (!text)
        return {QStringLiteral("%1 could not be read: %2.").arg(filePath, error)};
    return mergeText(tree, *text, QFileInfo(filePath).fileName());
}

QStringList mergeText(RegistryTree& tree, const QByteArray& text, const QString& fileName)
{
    QStringList problems;
    const auto problem = [&](int line, const QString& what) {
        problems << QStringLiteral("%1 line %2: %3; the line was skipped.").arg(fileName).arg(line).arg(what);
    };
    const QList<std::pair<int, QString>> lines = logicalLines(QString::fromUtf8(text));
    // The first logical line, after trimming, must be one of the two headers; the bytes are
    // decoded as UTF-8 before this test.
    if (lines.isEmpty()
        || (lines.first().second != QLatin1String("REGEDIT4")
            && lines.first().second != QLatin1String("Windows Registry Editor Version 5.00"))) {
        return {QStringLiteral("%1 does not start with REGEDIT4; the file was not used.").arg(fileName)};
    }
    std::optional<QString> key; // the current key, when it lies under HKEY_LOCAL_MACHINE
    // Starts at 1 to skip the header.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto& [number, line] = lines.at(i);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && !line.endsWith(QLatin1Char(']'))) {
            // Its values would otherwise land in the key before it.
            key.reset();
            problem(number,
                    QStringLiteral("\"%1\" is a key without its closing bracket, and the values up to "
                                   "the next key were skipped with it")
                        .arg(line));
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            const bool remove = line.startsWith(QLatin1String("[-"));
            // "[-" marks a key to delete; the leading bracket (and the minus) and the closing
            // bracket are dropped before the root is checked.
            key = keyPathBelowRoot(QStringView(line).mid(remove ? 2 : 1).chopped(1));
            // The depth is checked here so that it can be reported; createKey would refuse such a
            // key without saying so.
            if (key && RegistryTree::depth(*key) > RegistryTree::kMaxDepth) {
                key.reset();
                problem(number, QStringLiteral("the key is nested deeper than the %1 levels a registry allows")
                                    .arg(RegistryTree::kMaxDepth));
            } else if (!key)
                problem(number, QStringLiteral("only keys under HKEY_LOCAL_MACHINE are read"));
            else if (remove)
                tree.removeKey(*std::exchange(key, std::nullopt));
            else
                tree.addKey(*key);
            continue;
        }
        // Values under a rejected key are skipped without a report of their own, since the key
        // line has already been reported.
        if (!key)
            continue;
        QStringView rest;
        std::optional<QString> name;
        if (line.startsWith(QLatin1Char('@')))
            rest = QStringView(line).mid(1).trimmed(), name = QString();
        else
            name = readQuoted(line, &rest);
        if (!name || !rest.startsWith(QLatin1Char('='))) {
            problem(number, QStringLiteral("\"%1\" is not a value (\"name\"=data)").arg(line));
            continue;
        }
        const QStringView data = rest.mid(1).trimmed();
        // "name"=- deletes that value.
        if (data == QLatin1String("-")) {
            tree.removeValue(*key, *name);
            continue;
        }
        const std::optional<RegistryTree::Value> value = readData(data);
        if (!value)
            problem(number, QStringLiteral("the data of \"%1\" is not a string, dword: or hex:").arg(*name));
        else
            tree.setValue(*key, *name, *value);
    }
    return problems;
}

} // namespace RegistryFile
