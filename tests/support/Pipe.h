#pragma once
// A pipe between a test and the program it drives, and reading and writing
// descriptors as a driver does: whatever is waited for is waited for with a
// bound, so a program that hangs fails the test instead of stalling it.

#include <chrono>
#include <string>
#include <string_view>

namespace test {

constexpr std::chrono::seconds hangGuard {60};

// A pipe whose ends the test closes when it is done with them, or at the end.
class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeReadEnd();
    void closeWriteEnd();

private:
    int ends_[2] = {-1, -1};
};

// Writes all of the text; false when the descriptor would not take it.
bool writeAll(int fd, std::string_view text);

// Reads until what was read holds the wanted text, the descriptor ends or the bound passes.
std::string readUntil(int fd, std::string_view wanted, std::chrono::seconds bound = hangGuard);

// Reads to the end, within the bound.
std::string readToEnd(int fd, std::chrono::seconds bound = hangGuard);

} // namespace test
