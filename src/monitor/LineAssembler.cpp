/*
 * Splits the modem's byte stream into lines as the header describes. A partial line and a DLE that
 * ends a chunk are both carried over from one call of feed to the next.
 */
#include "LineAssembler.h"

namespace
{

constexpr char kDle = 0x10;

bool isControl(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
}

} // namespace

LineAssembler::LineAssembler(LineHandler handler)
    : m_handler(std::move(handler))
{
    m_lineBuffer.reserve(kMaxLineLength);
}

void LineAssembler::feed(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    if (p != end && m_shielding) {
        m_shielding = false;
        ++p;
    }
    while (p != end) {
        const char* runEnd = p;
        while (runEnd != end && !isControl(static_cast<unsigned char>(*runEnd)))
            ++runEnd;
        // Once the buffer is full, room is 0 and each further run appends nothing until a CR or LF
        // hands the cut line on. The overflow is dropped, not started as a new line.
        const qsizetype room = kMaxLineLength - m_lineBuffer.size();
        m_lineBuffer.append(p, std::min<qsizetype>(room, runEnd - p));
        if (runEnd == end)
            return;
        if ((*runEnd == '\r' || *runEnd == '\n') && !m_lineBuffer.isEmpty()) {
            const QByteArray line = m_lineBuffer;
            m_lineBuffer.resize(0);
            m_handler(line);
        }
        p = runEnd + 1;
        // The byte after a DLE is skipped too. When the DLE is the chunk's last byte, m_shielding
        // makes the next feed skip its first byte instead.
        if (*runEnd == kDle) {
            m_shielding = p == end;
            if (p != end)
                ++p;
        }
    }
}
