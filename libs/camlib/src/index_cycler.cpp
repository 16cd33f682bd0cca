/*
 * Steps an index round a ring, or back and forth without repeating the ends: 0, 1, 2, 1, 0.
 */
#include "camlib/index_cycler.h"

int IndexCycler::Next()
{
    if (count < 2) {
        index = 0;
    } else if (cyclic) {
        index = (index + 1) % count;
    } else if (up) {
        if (++index >= count) {
            up = false;
            index = count - 2;
        }
    } else if (--index < 0) {
        up = true;
        index = 1;
    }
    return index;
}
