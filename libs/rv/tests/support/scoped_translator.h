#pragma once
// Installs a translator (rv::SetTranslateFunction) for the life of the
// object and restores the identity after it.
#include "rv/translate.h"

namespace rv::test {

class ScopedTranslator {
public:
    explicit ScopedTranslator(rv::TranslateFunction function) { rv::SetTranslateFunction(function); }
    ~ScopedTranslator() { rv::SetTranslateFunction(nullptr); }
    ScopedTranslator(const ScopedTranslator&) = delete;
    ScopedTranslator& operator=(const ScopedTranslator&) = delete;
};

}  // namespace rv::test
