#include "rv/compress.h"

#include "rv/progress.h"
#include "zlib_stream.h"

#include <algorithm>
#include <climits>

bool CompressWithProgress(const std::string& input, std::string& output, std::shared_ptr<rv::progress> node)
{
    using namespace rv::zlib_stream;
    if (!node) return Compress(input, output);
    // Resetting the node would clear a Cancel the user pressed before the
    // call; such a node stays cancelled and nothing is compressed. (A Cancel
    // landing between this test and the reset is lost, but the command runner
    // cancels again on its next poll for as long as the button is down.)
    if (node->IsCancelled()) {
        output.clear();
        return false;
    }
    const std::uint64_t steps = (input.size() + kBufferSize - 1) / kBufferSize;
    node->Reset(static_cast<int>(std::min<std::uint64_t>(steps, INT_MAX)));
    bool cancelled = false;
    const bool ok = Deflate(reinterpret_cast<const unsigned char*>(input.data()), input.size(), 9, output, [&] {
        node->Step();
        cancelled = node->IsCancelled();
        return !cancelled;
    });
    if (cancelled) {
        output.clear();
        return false;
    }
    if (ok) node->SetDone();
    return ok;
}
