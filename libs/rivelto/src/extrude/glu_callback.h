#pragma once
// The callbacks of GLU's tessellator.
#include <GL/glu.h>

namespace rivelto_glu {

// GLU takes every callback as a function without arguments; the conversion
// to that type is the one the library expects.
template <class F>
_GLUfuncptr Callback(F* f)
{
    return reinterpret_cast<_GLUfuncptr>(f);
}

}  // namespace rivelto_glu
