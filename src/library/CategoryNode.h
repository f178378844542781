#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// One node of a category tree as it lives in a tree file: its text, the
// 128-byte block of display properties (image indexes inside), the hint, the
// column texts and its children. Whatever the program does not use is kept
// byte for byte, so a file read and written again comes out unchanged.
class CategoryNode {
public:
    static constexpr int PropertyBlockSize = 128;

    CategoryNode();
    explicit CategoryNode(const QString &text, int imageIndex = 0, int stateImageIndex = 0);
    ~CategoryNode();

    CategoryNode(const CategoryNode &) = delete;
    CategoryNode &operator=(const CategoryNode &) = delete;

    // The text as the program shows it. Files hold Windows-1252 bytes; the
    // bytes read are written back as they were until the text changes. A
    // name with characters outside that set is written with '?' in their
    // place and whole in the node's hint (UTF-16), and read back from there.
    QString text() const { return m_text; }
    void setText(const QString &text);
    QByteArray rawText() const { return m_rawText; }
    void setRawText(const QByteArray &raw);

    int imageIndex() const { return propertyWord(1); }
    void setImageIndex(int index) { setPropertyWord(1, index); }
    int stateImageIndex() const { return propertyWord(2); }
    void setStateImageIndex(int index) { setPropertyWord(2, index); }

    // Always PropertyBlockSize bytes.
    QByteArray properties() const { return m_properties; }
    bool setProperties(const QByteArray &block);

    // Hint as UTF-16 code units (kept exactly, unpaired surrogates included).
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);

    QList<QByteArray> columnTexts() const { return m_columnTexts; }
    void setColumnTexts(const QList<QByteArray> &texts) { m_columnTexts = texts; }

    CategoryNode *parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    CategoryNode *child(int row) const;
    // Position among the parent's children, -1 for a root.
    int row() const;
    // 0 for the invisible root, 1 for the top-level nodes, and so on.
    int level() const;

    CategoryNode *appendChild(std::unique_ptr<CategoryNode> child);
    std::unique_ptr<CategoryNode> takeChild(int row);

    // Sorts the children by text ignoring case, keeping the order of equal
    // texts; recursive sorts the whole subtree.
    void sortChildren(bool recursive);

    // Depth-first, this node first.
    template<typename F> void forEach(F &&visit)
    {
        visit(this);
        for (auto &c : m_children)
            c->forEach(visit);
    }

private:
    static QString decodeRaw(const QByteArray &raw);
    void takeNameFromHint();
    int propertyWord(int word) const;
    void setPropertyWord(int word, int value);

    QString m_text;
    QByteArray m_rawText;
    QByteArray m_properties;
    QString m_hint;
    bool m_hintCarriesName = false;
    QList<QByteArray> m_columnTexts;
    CategoryNode *m_parent = nullptr;
    std::vector<std::unique_ptr<CategoryNode>> m_children;
};
