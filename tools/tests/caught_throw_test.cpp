// The editor's web server (Boost.Asio and Beast) reports failures by throwing: a throw must
// reach its handler under both toolchains. Under clang this needs GCC's own start-up files
// (cmake/toolchain-mingw-clang.cmake): with mingw-w64's crtbegin.o the unwinder never
// learns the program's frames, and every throw ends the program with exit status 3.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

[[gnu::noinline]] void ThrowThrough(const std::function<void()>& inner, int depth) {
    if (depth == 0) inner();
    else ThrowThrough(inner, depth - 1);
}

}  // namespace

TEST(CaughtThrowTest, OwnAndLibraryThrowsReachTheirHandlers) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a throw of our own, through frames of our own", [] { throw std::runtime_error("ours"); }, "ours"},
        {"a throw inside the C++ library", [] { (void)std::vector<int>(2).at(5); }, "vector"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string caught;
        try {
            ThrowThrough(c.thrower, 8);
        } catch (const std::exception& e) {
            caught = e.what();
        }
        EXPECT_NE(caught.find(c.expected), std::string::npos) << caught;
    }
}
