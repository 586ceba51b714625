/*
 * Computes with doubles and records faults instead of raising them at once. Each operation returns
 * its result, even an infinite one, and leaves a flag that stays set until raisePending turns the
 * flags into at most one error.
 */
#include "console/program/arithmetic.hpp"

#include <cmath>

#include "console/base/error.hpp"

namespace console {

double Arithmetic::checked(double result, double a, double b) {
    // A not-a-number operand sets no flag, so one fault is not counted again in later steps.
    // Infinity minus infinity is invalid.
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) invalid_ = true;
    else if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) overflow_ = true;
    return result;
}

double Arithmetic::sum(double a, double b) { return checked(a + b, a, b); }

double Arithmetic::difference(double a, double b) { return checked(a - b, a, b); }

double Arithmetic::product(double a, double b) { return checked(a * b, a, b); }

double Arithmetic::quotient(double dividend, double divisor) {
    // A finite number other than 0 over 0 is a division by zero, not an overflow; 0 over 0
    // is invalid.
    if (divisor == 0 && std::isfinite(dividend) && dividend != 0) {
        divisionByZero_ = true;
        return dividend / divisor;
    }
    return checked(dividend / divisor, dividend, divisor);
}

void Arithmetic::raisePending() {
    const bool overflow = overflow_, divisionByZero = divisionByZero_, invalid = invalid_;
    // Cleared before raising, because raiseError does not return and a flag left set would fail a
    // later statement.
    overflow_ = divisionByZero_ = invalid_ = false;
    if (overflow) raiseError(error::kOverflow);
    if (divisionByZero) raiseError(error::kDivisionByZero);
    if (invalid) raiseError(error::kIllegalArgument);
}

}  // namespace console
