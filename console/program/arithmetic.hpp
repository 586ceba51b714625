#pragma once
// The floating-point operations of the programs' statements, checked by their results: an
// operation notes the fault the processor would flag (overflow, division by zero, invalid
// operation), and the statement end raises it as error 6, 11 or 5. The same checks in every
// build, including one whose processor keeps no floating-point status flags.
//
//   const double reference = arithmetic.product(factor, amount);
//   console.statementEnd();  // error 6 here when the product left the doubles

namespace console {

class Arithmetic {
public:
    double sum(double a, double b);
    double difference(double a, double b);
    double product(double a, double b);
    double quotient(double dividend, double divisor);

    // Raises the pending fault, if any, and clears every pending one: overflow before
    // division by zero before invalid operation, where a statement met several.
    void raisePending();

private:
    // An infinite result of finite operands overflowed; a not-a-number result of operands
    // that were numbers was an invalid operation.
    double checked(double result, double a, double b);

    bool overflow_ = false;
    bool divisionByZero_ = false;
    bool invalid_ = false;
};

}  // namespace console
