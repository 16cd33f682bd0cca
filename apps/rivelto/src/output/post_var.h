#pragma once
// PostVar: one named number that a post-processor configuration prints, such
// as a coordinate, a rate, a spindle speed, a tool or line number.
//
// A configuration defines it by a format text "[NAME|MARK|LETTER|FORMAT|SCALE]":
// "[X|#|X|1.3]" is the variable X, modal ("#": printed only after a change;
// "@" or nothing: printed on every use), printed as the letter X followed by
// the value as "%1.3f" would print it, scale 1. The value is kept unscaled;
// the scale applies only to the printed number.
//
// Numbers are printed like the C library's "%f" with the format's flags
// ("+" for a sign on positive numbers and zero, leading zeros for zero
// padding), width and decimals (six when FORMAT gives none), rounded from the
// stored double to nearest, ties to even; a value that rounds to zero from
// below keeps its minus sign (X-0.000). The decimal mark is a point whatever
// the process locale.
//
// Failure: a letter and number together longer than MaxTextLength, or a value
// whose scaled number is not finite (NaN, an infinity, an overflow of the
// scale), cannot be printed. SetValue then answers false, the value is not
// accepted, the text is empty and Failed() is true until a value is printed
// again; the caller must not write the line that needed it.
#include <cstddef>
#include <string>

class PostVar {
public:
    // Most characters a printed text (letter and number) may have.
    static constexpr std::size_t MaxTextLength = 100;
    // Most characters a letter may have, so that any number up to about 1e60
    // still fits.
    static constexpr std::size_t MaxLetterLength = 32;

    // The empty variable: no name, no letter, always printed, scale 1, value
    // 0, empty text, already taken; it prints with a bare "%f".
    PostVar();
    // A variable from a format text. Throws the C string
    // "PostVar::PostVar() Error reading format" for a text ReadFormat rejects;
    // meant only for the program's own fixed formats.
    explicit PostVar(const char* format);

    // Reads a format text into the variable and prints its current value into
    // a text that is not yet taken. False, with the variable unchanged, for a
    // text that is not a format text, a FORMAT field that
    // ValidateNumFormat rejects (also an empty one), a letter longer than
    // MaxLetterLength, or a scale that is not a finite number. The scale is
    // read from the start of its text by the atof rule (0 when there is no
    // number); it is not validated further.
    bool ReadFormat(const std::string& format);

    // Whether text is an acceptable FORMAT field: an optional "+", any number
    // of zeros, one digit of width, optionally a point and one digit of
    // decimals.
    static bool ValidateNumFormat(const std::string& text);
    // Whether text is a plain decimal number: optional sign, digits, optionally
    // a point and digits.
    static bool ValidateScale(const std::string& text);

    // Sets the value and prints it. A modal variable given, without force, the
    // value it already holds prints nothing (its text becomes empty); the
    // first value it is ever given, and the first after a failure, is printed
    // even when equal. False when the value cannot be printed (see above).
    bool SetValue(double x, bool force);
    bool ForceValue(double x) { return SetValue(x, true); }

    // Hands the current text out: a modal variable gives it once, then an
    // empty text until it is printed again; an always-printed variable gives
    // it on every call. The reference stays valid until the variable changes.
    const std::string& TakeText();
    const std::string& SetAndTake(double x);
    const std::string& ForceAndTake(double x);
    // The text of the present value, whatever the mark.
    const std::string& ForceCurrent() { return ForceAndTake(value_); }

    double GetValue() const { return value_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetLetter() const { return letter_; }
    const std::string& GetNumberFormat() const { return numberFormat_; }
    double GetScale() const { return scale_; }
    // The number the printed text of x stands for, as a controller reads it:
    // x times the scale, rounded to the format's decimals; NaN when x cannot
    // be printed.
    double WrittenNumber(double x) const;
    // The step of the last printed digit (0.001 for three decimals), in the
    // printed numbers.
    double Step() const;
    // True for the modal mark "#".
    bool IsModal() const { return !always_; }
    // True when the last value given could not be printed.
    bool Failed() const { return failed_; }

private:
    // Prints x into text_; false, with text_ empty, when it cannot.
    bool Print(double x);

    std::string text_;
    std::string name_;
    std::string letter_;
    std::string numberFormat_;
    bool always_ = true;
    double scale_ = 1.0;
    double value_ = 0.0;
    bool taken_ = true;
    // The FORMAT field taken apart: "+" flag, zero padding, width, decimals.
    bool plus_ = false;
    bool zeroPad_ = false;
    int width_ = 0;
    int decimals_ = 6;
    // True until a value is printed through SetValue, and again after a
    // failure: the next value is printed even when it equals value_.
    bool unsettled_ = true;
    bool failed_ = false;
};
