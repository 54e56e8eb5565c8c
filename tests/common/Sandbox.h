// What a test borrows from the machine, each for one scope and given back at
// its end: a scratch folder, an environment variable, the current folder.
// A fixture holds them as members; they are given back in the reverse order
// of their declaration, after TearDown.
//
// Setting one up throws std::system_error when the system refuses (gtest
// reports it as the test's failure); giving one back cannot throw, so a
// refusal there is a test failure of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace sandbox {

// A fresh, empty folder under $TMPDIR (or /tmp), removed with everything in
// it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "vorn") {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = tmp && *tmp ? tmp : "/tmp";
        std::string pattern = base + "/" + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = buffer.data();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (ec) ADD_FAILURE() << "cannot remove " << path_ << ": " << ec.message();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // The path of `name` inside the folder.
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// An environment variable, restored at the end to its value (or absence)
// from before the first change.
class ScopedEnv {
public:
    // Only remembers the variable: change it later with Set or Unset.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name) { Set(value); }
    ~ScopedEnv() {
        const int rc = old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str());
        if (rc != 0) ADD_FAILURE() << "cannot restore " << name_;
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& value) {
        if (setenv(name_.c_str(), value.c_str(), 1) != 0)
            throw std::system_error(errno, std::generic_category(), "setenv " + name_);
    }
    void Unset() {
        if (unsetenv(name_.c_str()) != 0) throw std::system_error(errno, std::generic_category(), "unsetenv " + name_);
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The current folder, moved to `dir` and back at the end.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        if (ec) ADD_FAILURE() << "cannot return to " << old_ << ": " << ec.message();
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace sandbox
