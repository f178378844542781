#pragma once

#include <QString>

#include <memory>

class CategoryNode;

// The named TV channel list: a flat list kept in a tree file ("vChannels.cat"
// in the database folder), a root whose children are the entries in order.
// The channel number is the 32-bit little-endian integer at ChannelOffset of
// each entry's property block; what else an entry holds is kept as read.
class ChannelList {
public:
    static constexpr int ImageIndex = 13;
    static constexpr int StateImageIndex = 14;
    static constexpr int ChannelOffset = 60;
    static const QString FileName;

    ChannelList();
    ~ChannelList();
    ChannelList(const ChannelList &) = delete;
    ChannelList &operator=(const ChannelList &) = delete;

    int count() const;
    QString name(int row) const;
    int channel(int row) const;

    void append(const QString &name, int channel);
    void rename(int row, const QString &name);
    void remove(int row);
    void clear();

    // A file that is not a readable list leaves the list as it was.
    bool load(const QString &path, QString *error);
    bool save(const QString &path, QString *error) const;

    static int channelOf(const CategoryNode &entry);
    static void setChannelOf(CategoryNode &entry, int channel);

private:
    std::unique_ptr<CategoryNode> m_root;
};
