#include "settings/settings_pieces.h"

#include <windows.h>

namespace {

// A marked file's raw bytes of one piece, and its wide units on the way to the code page.
constexpr uint32_t kRawPieceBytes = 8 * 1024;
char RawPiece[kRawPieceBytes + 4];
wchar_t WidePiece[kRawPieceBytes];

// Fewer free bytes than this count as a full buffer: a marked file's piece always has room
// for a character cut at the end of the last one.
constexpr uint32_t kPieceRoomMinimum = 8;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The bytes of a UTF-8 sequence that begins with `lead`; 1 for anything else.
uint32_t Utf8Length(uint8_t lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Where the raw bytes are cut so that no UTF-8 sequence is split: before a last sequence
// that the next piece completes.
uint32_t Utf8WholeLength(const char* raw, uint32_t n) {
    uint32_t i = n;
    while (i > 0 && n - i < 4 && (static_cast<uint8_t>(raw[i - 1]) & 0xC0) == 0x80) --i;
    if (i == 0) return n;
    const uint8_t lead = static_cast<uint8_t>(raw[i - 1]);
    return lead >= 0xC0 && n - (i - 1) < Utf8Length(lead) ? i - 1 : n;
}

// `units` wide units in the code page behind the bytes held.
void AppendUnits(SettingsPieceRecord& p, uint32_t units) {
    if (units == 0) return;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, WidePiece, static_cast<int>(units), p.bytes + p.filled,
                                          static_cast<int>(kSettingsPieceBytes - p.filled), nullptr, nullptr);
    if (bytes > 0) p.filled += static_cast<uint32_t>(bytes);
}

// RawPiece's first `n` bytes (the carried ones first) into the code page.
void AppendMarked(SettingsPieceRecord& p, uint32_t n) {
    uint32_t whole = n;
    if (p.encoding == SettingsPieceEncoding::Utf8) {
        if (!p.end) whole = Utf8WholeLength(RawPiece, n);
        const int units = whole == 0 ? 0
                                     : MultiByteToWideChar(CP_UTF8, 0, RawPiece, static_cast<int>(whole), WidePiece,
                                                           static_cast<int>(kRawPieceBytes));
        AppendUnits(p, units > 0 ? static_cast<uint32_t>(units) : 0);
    } else {
        const bool big = p.encoding == SettingsPieceEncoding::Utf16Big;
        uint32_t units = n / 2;
        for (uint32_t u = 0; u < units; ++u) {
            const uint8_t first = static_cast<uint8_t>(RawPiece[2 * u]), second = static_cast<uint8_t>(RawPiece[2 * u + 1]);
            WidePiece[u] = static_cast<wchar_t>(big ? (first << 8 | second) : (second << 8 | first));
        }
        // A high surrogate at the end waits for its pair in the next piece.
        if (!p.end && units > 0 && WidePiece[units - 1] >= 0xD800 && WidePiece[units - 1] < 0xDC00) --units;
        whole = units * 2;
        AppendUnits(p, units);
    }
    p.carried = p.end ? 0 : static_cast<uint8_t>(n - whole);
    for (uint32_t i = 0; i < p.carried; ++i) p.carry[i] = RawPiece[whole + i];
}

}  // namespace

void BeginSettingsPieces(SettingsPieceRecord& pieces) {
    pieces.filled = pieces.taken = pieces.fileOffset = pieces.linesBefore = pieces.pieces = 0;
    pieces.encoding = SettingsPieceEncoding::Ansi;
    pieces.carried = 0;
    pieces.end = pieces.skipping = pieces.afterCr = pieces.refused = pieces.started = false;
}

bool ReadSettingsPiece(SettingsPieceRecord& p, const wchar_t* path) {
    if (p.end) return false;
    // The lines not handed out yet move to the front.
    for (uint32_t i = p.taken; i < p.filled; ++i) p.bytes[i - p.taken] = p.bytes[i];
    p.filled -= p.taken;
    p.taken = 0;
    const uint32_t room = kSettingsPieceBytes - p.filled;
    // A line as long as the buffer: NextSettingsPiece cuts it.
    if (room < kPieceRoomMinimum) return true;
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        p.refused = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        p.end = true;
        return false;
    }
    ++p.pieces;
    const bool marked = p.encoding != SettingsPieceEncoding::Ansi;
    // A marked file's piece turns into as many bytes of the code page at most; the first
    // piece, whose mark is not known yet, is one that a raw piece holds.
    const uint32_t rawRoom = room < kRawPieceBytes ? room : kRawPieceBytes;
    const uint32_t wanted = marked ? rawRoom - p.carried : !p.started ? rawRoom : room;
    char* into = marked ? RawPiece + p.carried : p.bytes + p.filled;
    DWORD read = 0;
    const bool ok = SetFilePointer(file, static_cast<LONG>(p.fileOffset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                    ReadFile(file, into, wanted, &read, nullptr) != 0;
    CloseHandle(file);
    if (!ok) read = 0;
    p.fileOffset += read;
    p.end = read < wanted;
    uint32_t skip = 0;
    if (!p.started) {
        p.started = true;
        // The byte-order marks the profile service reads files by.
        const uint8_t* b = reinterpret_cast<const uint8_t*>(into);
        if (read >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
            p.encoding = SettingsPieceEncoding::Utf8;
            skip = 3;
        } else if (read >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
            p.encoding = SettingsPieceEncoding::Utf16Little;
            skip = 2;
        } else if (read >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
            p.encoding = SettingsPieceEncoding::Utf16Big;
            skip = 2;
        }
        if (skip != 0) {
            // Read into the buffer of lines: moved to the raw piece, without the mark.
            for (uint32_t i = skip; i < read; ++i) RawPiece[i - skip] = into[i];
            AppendMarked(p, read - skip);
            return true;
        }
    }
    if (p.encoding == SettingsPieceEncoding::Ansi) {
        p.filled += read;
        return true;
    }
    for (uint32_t i = 0; i < p.carried; ++i) RawPiece[i] = p.carry[i];
    AppendMarked(p, p.carried + read);
    return true;
}

bool NextSettingsPiece(SettingsPieceRecord& p, SettingsLine& line, bool& more) {
    more = false;
    // The rest of a line cut at the buffer's end, up to its line end.
    while (p.skipping || p.afterCr) {
        if (p.taken == p.filled) {
            more = !p.end;
            return false;
        }
        const char c = p.bytes[p.taken];
        if (p.afterCr) {
            p.afterCr = false;
            if (c == '\n') ++p.taken;
            continue;
        }
        ++p.taken;
        if (IsLineEnd(c)) {
            p.skipping = false;
            p.afterCr = c == '\r';
        }
    }
    const uint32_t held = p.filled - p.taken;
    SettingsLineReader reader;
    BeginSettingsLines(reader, p.bytes + p.taken, held);
    reader.next = 0;  // a mark was dropped when the file was read; these bytes start a line
    if (!NextSettingsLine(reader, line)) {
        more = !p.end;
        return false;
    }
    // A line that reaches the end of what is held may go on (or its CR be half a CR LF)
    // in the next piece, unless the buffer holds nothing else: then it is cut there.
    if (!p.end && reader.next >= held) {
        if (p.taken != 0 || kSettingsPieceBytes - p.filled >= kPieceRoomMinimum) {
            more = true;
            return false;
        }
        const char last = p.bytes[p.filled - 1];
        if (last == '\r') p.afterCr = true;
        else if (last != '\n') p.skipping = true;
    }
    p.taken += reader.next;
    line.number = ++p.linesBefore;
    return true;
}
