// Basic types of the component-library stand-in: byte strings, the object
// root, exceptions and the date-time value. Window-free; no Qt here.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// A text in the ANSI code page of the program, fixed to CP932 (Shift-JIS).
// Holds bytes, never characters: Length() is a byte count, and searching
// and cutting work on bytes. Conversion to Unicode happens only at the edge
// (see Encoding.h). Literals in this program's sources are compiled to
// CP932 bytes, so AnsiString("設 定") holds the Shift-JIS form.
class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* s) : s_(s ? s : "") {}
    AnsiString(const char* s, std::size_t n) : s_(s, n) {}
    AnsiString(std::string s) : s_(std::move(s)) {}

    const char* c_str() const { return s_.c_str(); }
    int Length() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }

    // 1-based byte access, as the library's strings index.
    char operator[](int i) const { return s_[static_cast<std::size_t>(i - 1)]; }

    AnsiString& operator+=(const AnsiString& o) {
        s_ += o.s_;
        return *this;
    }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) {
        a += b;
        return a;
    }
    friend AnsiString operator+(AnsiString a, const char* b) {
        a.s_ += b;
        return a;
    }
    friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a) + b; }
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.s_ == b.s_; }
    friend bool operator!=(const AnsiString& a, const AnsiString& b) { return a.s_ != b.s_; }

private:
    std::string s_;
};

class TObject {
public:
    virtual ~TObject() = default;
};

// The library's exception root; Message is CP932 text.
class Exception : public std::exception {
public:
    explicit Exception(AnsiString msg) : Message(std::move(msg)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};
class EIniFileException : public Exception {
public:
    using Exception::Exception;
    EIniFileException(AnsiString msg, AnsiString reason) : Exception(std::move(msg)), Reason(std::move(reason)) {}
    AnsiString Reason;  // the system's reason, when there is one
};
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Days since 30 December 1899, the fraction being the time of day. Linear on
// both sides of day 0: -1.25 is 28 December 1899, 18:00.
using TDateTime = double;

using Word = std::uint16_t;
