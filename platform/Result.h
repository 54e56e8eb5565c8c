// How the window-free code reports a failure where the library would not
// raise one: a Result is either success or the reason, in words for the
// user (CP932). Where the behaviour is the library's, its exceptions are
// raised instead (EConvertError, EIniFileException).
#pragma once

#include <utility>

#include "System.h"

class [[nodiscard]] Result {
public:
    static Result Success() { return Result(); }
    static Result Failure(AnsiString reason) { return Result(std::move(reason)); }

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    // The reason; empty on success.
    const AnsiString& Error() const { return error_; }

private:
    Result() = default;
    explicit Result(AnsiString reason) : failed_(true), error_(std::move(reason)) {}

    bool failed_ = false;
    AnsiString error_;
};
