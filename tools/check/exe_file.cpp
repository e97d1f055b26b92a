// The executable check's file on disk: opened once, read only where the check asks, with
// 64-bit offsets, so that neither the size of the file nor its holes cost memory.
#include <windows.h>

#include "tools/check/exe_check.h"
#include "tools/common/wide_text.h"

namespace {

// Borrows the handle: CheckExecutableFile opens and closes it and has to keep it open as long as
// the source is read. The size is the one at opening.
class FileSource final : public ByteSource {
public:
    FileSource(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, uint32_t count) override {
        // Written as a subtraction so that a huge offset cannot wrap round. In a file of 100
        // bytes, 20 bytes at offset 90 are refused because only 10 are left.
        if (offset > size_ || count > size_ - offset) return false;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return false;
        auto* bytes = static_cast<uint8_t*>(out);
        while (count > 0) {
            DWORD n = 0;
            // One call may return fewer bytes than asked for, hence the loop. A count of 0 means
            // the file ended early, for instance because it shrank after its size was taken, and
            // without this test the loop would not end.
            if (!ReadFile(file_, bytes, count, &n, nullptr) || n == 0) return false;
            bytes += n;
            count -= n;
        }
        return true;
    }

private:
    HANDLE file_;
    uint64_t size_;
};

}  // namespace

ExecutableCheck CheckExecutableFile(const std::string& path) {
    // All three kinds of sharing are allowed, so that a file which another program holds open for
    // writing can still be checked.
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ExecutableCheck check;
    if (file == INVALID_HANDLE_VALUE) {
        check.error = "cannot open the file";
        return check;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        check.error = "cannot read the file's size";
        return check;
    }
    FileSource source(file, static_cast<uint64_t>(size.QuadPart));
    // Replaces the whole check, `readable` included. The handle is closed after this, when the
    // source is no longer used.
    check = CheckExecutable(source);
    CloseHandle(file);
    return check;
}
