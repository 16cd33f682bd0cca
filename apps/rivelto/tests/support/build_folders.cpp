/*
 * Hands out the paths that the build passes in as macros.
 */
#include "support/build_folders.h"

namespace rivelto::test {

std::string PostsFolder()
{
    return RIVELTO_POSTS_DIR;
}

std::string ProgramExecutable()
{
    return RIVELTO_EXECUTABLE;
}

}  // namespace rivelto::test
