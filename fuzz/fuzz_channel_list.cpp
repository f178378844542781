// Feeds arbitrary bytes to the reader of the TV channel list ("vChannels.cat",
// the category tree format with one top-level entry per channel). Whatever it
// accepts writes back to the same bytes, and every entry's channel number and
// name read without harm.

#include "library/CategoryNode.h"
#include "library/CategoryTreeFile.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto root = CategoryTreeFile::parse(bytes);
    if (!root)
        return 0;
    if (CategoryTreeFile::serialize(*root) != bytes)
        std::abort();
    qint64 sum = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        const CategoryNode *entry = root->child(i);
        // The channel number: the little-endian word at offset 60 of the
        // property block, which is always there in full.
        const QByteArray block = entry->properties();
        if (block.size() != CategoryNode::PropertyBlockSize)
            std::abort();
        sum += qFromLittleEndian<qint32>(block.constData() + 60) + entry->text().size();
    }
    return sum == -1 ? 1 : 0;
}
