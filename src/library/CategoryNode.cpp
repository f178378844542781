#include "CategoryNode.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

CategoryNode::CategoryNode()
    : m_properties(PropertyBlockSize, '\0')
{
}

CategoryNode::CategoryNode(const QString &text, int imageIndex, int stateImageIndex)
    : CategoryNode()
{
    setText(text);
    setImageIndex(imageIndex);
    setStateImageIndex(stateImageIndex);
}

CategoryNode::~CategoryNode()
{
    // Tear deep trees down without deep recursion: move grandchildren up
    // into a flat list before each child dies.
    std::vector<std::unique_ptr<CategoryNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CategoryNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &c : node->m_children)
            pending.push_back(std::move(c));
        node->m_children.clear();
    }
}

void CategoryNode::setText(const QString &text)
{
    m_text = text;
    m_rawText = text.toUtf8();
}

void CategoryNode::setRawText(const QByteArray &raw)
{
    m_rawText = raw;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(raw);
    m_text = utf8.hasError() ? QString::fromLatin1(raw) : decoded;
}

bool CategoryNode::setProperties(const QByteArray &block)
{
    if (block.size() != PropertyBlockSize)
        return false;
    m_properties = block;
    return true;
}

CategoryNode *CategoryNode::child(int row) const
{
    if (row < 0 || row >= childCount())
        return nullptr;
    return m_children[size_t(row)].get();
}

int CategoryNode::row() const
{
    if (!m_parent)
        return -1;
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

int CategoryNode::level() const
{
    int n = 0;
    for (const CategoryNode *p = m_parent; p; p = p->m_parent)
        ++n;
    return n;
}

CategoryNode *CategoryNode::appendChild(std::unique_ptr<CategoryNode> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::unique_ptr<CategoryNode> CategoryNode::takeChild(int row)
{
    if (row < 0 || row >= childCount())
        return nullptr;
    std::unique_ptr<CategoryNode> taken = std::move(m_children[size_t(row)]);
    m_children.erase(m_children.begin() + row);
    taken->m_parent = nullptr;
    return taken;
}

void CategoryNode::sortChildren(bool recursive)
{
    std::stable_sort(m_children.begin(), m_children.end(), [](const auto &a, const auto &b) {
        return QString::compare(a->m_text, b->m_text, Qt::CaseInsensitive) < 0;
    });
    if (recursive) {
        for (auto &c : m_children)
            c->sortChildren(true);
    }
}

int CategoryNode::propertyWord(int word) const
{
    return qFromLittleEndian<qint32>(m_properties.constData() + word * 4);
}

void CategoryNode::setPropertyWord(int word, int value)
{
    qToLittleEndian<qint32>(value, m_properties.data() + word * 4);
}
