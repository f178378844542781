/*
 * Keeps the channel list as the children of one CategoryNode root: each child's text is the name,
 * and four bytes of its property block are the number. Rows index the root's children directly.
 * When child() returns no entry, name and channel give an empty string and -1, and rename does
 * nothing. load swaps in a whole new root only after a successful read, and save writes the
 * current root.
 */
#include "ChannelList.h"

#include "library/CategoryNode.h"
#include "library/CategoryTreeFile.h"

const QString ChannelList::FileName = QStringLiteral("vChannels.cat");

ChannelList::ChannelList()
    : m_root(std::make_unique<CategoryNode>())
{
}

ChannelList::~ChannelList() = default;

int ChannelList::count() const
{
    return m_root->childCount();
}

QString ChannelList::name(int row) const
{
    const CategoryNode *entry = m_root->child(row);
    return entry ? entry->text() : QString();
}

int ChannelList::channel(int row) const
{
    const CategoryNode *entry = m_root->child(row);
    return entry ? channelOf(*entry) : -1;
}

void ChannelList::append(const QString &name, int channel)
{
    // A new entry gets the fixed image indices. Its number is stored only if the new node's
    // property block already reaches ChannelOffset + 4 bytes; otherwise setChannelOf leaves it
    // unset.
    auto entry = std::make_unique<CategoryNode>(name, ImageIndex, StateImageIndex);
    setChannelOf(*entry, channel);
    m_root->appendChild(std::move(entry));
}

void ChannelList::rename(int row, const QString &name)
{
    if (CategoryNode *entry = m_root->child(row))
        entry->setText(name);
}

void ChannelList::remove(int row)
{
    if (row >= 0 && row < count())
        m_root->takeChild(row);
}

void ChannelList::clear()
{
    // Children are taken from the last one back, so each removal leaves the earlier rows where
    // they are.
    while (count() > 0)
        m_root->takeChild(count() - 1);
}

bool ChannelList::load(const QString &path, QString *error)
{
    std::unique_ptr<CategoryNode> root = CategoryTreeFile::read(path, error);
    if (!root)
        return false;
    m_root = std::move(root);
    return true;
}

bool ChannelList::save(const QString &path, QString *error) const
{
    return CategoryTreeFile::write(*m_root, path, error);
}

// Reads bytes 60..63 lowest byte first: 2A 00 00 00 gives 42, and FF FF FF FF gives -1 after the
// signed cast. A block shorter than 64 bytes reads as channel 0.
int ChannelList::channelOf(const CategoryNode &entry)
{
    const QByteArray block = entry.properties();
    if (block.size() < ChannelOffset + 4)
        return 0;
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(block.at(ChannelOffset + i));
    return qint32(value);
}

// Writes the same four bytes lowest first, so 300 becomes 2C 01 00 00. A block too short to hold
// them is left as it is, not grown.
void ChannelList::setChannelOf(CategoryNode &entry, int channel)
{
    QByteArray block = entry.properties();
    if (block.size() < ChannelOffset + 4)
        return;
    const auto value = quint32(channel);
    for (int i = 0; i < 4; ++i)
        block[ChannelOffset + i] = char((value >> (8 * i)) & 0xffu);
    entry.setProperties(block);
}
