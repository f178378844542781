// Feeds arbitrary bytes to the tree file reader. Whatever it accepts must
// write back to exactly the same bytes.

#include "library/CategoryNode.h"
#include "library/CategoryTreeFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto root = CategoryTreeFile::parse(bytes);
    if (root && CategoryTreeFile::serialize(*root) != bytes)
        std::abort();
    if (root)
        root->sortChildren(true);
    return 0;
}
