#pragma once

// A library page on a private catalogue, with a host that records what the
// page asks of the main window.

#include "LibraryFixture.h"
#include "library/CategoryTree.h"
#include "library/CategoryTreeFile.h"
#include "library/CategoryTreeModel.h"
#include "library/LibraryItemModel.h"
#include "library/ui/CategoryTreeView.h"
#include "library/ui/LibraryForm.h"
#include "library/ui/LibraryGridView.h"
#include "library/ui/LibraryHost.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace {

const QString all = " ALL CATEGORIES";

class FakeHost : public LibraryHost {
public:
    explicit FakeHost(LibraryFixture &fx, std::optional<QString> folder = {})
        : folder(std::move(folder))
        , m_fx(fx)
    {
    }
    QString message(const QString &key) const override
    {
        return key == "MSG0095" ? QString("Enter new category name here") : "<" + key + ">";
    }
    void showError(QWidget *, const QString &key) override { errors << key; }
    Answer askYesNo(QWidget *, const QString &key, bool) override
    {
        questions << key;
        return answer;
    }
    void showStatus(const QString &text, StatusColour colour) override
    {
        statusText = text;
        statusColour = colour;
    }
    QString databaseFolder() const override { return folder ? *folder : m_fx.databaseFolder(); }
    QString programFolder() const override { return m_fx.program().path(); }
    void playVideo(qint64 key) override { played << key; }

    // Set: the database folder the main window has at the moment (empty
    // before the databases are opened).
    std::optional<QString> folder;
    QStringList errors, questions;
    QList<qint64> played;
    Answer answer = Answer::Yes;
    QString statusText;
    StatusColour statusColour = StatusColour::Normal;

private:
    LibraryFixture &m_fx;
};

bool fileHasPath(const QString &file, const QString &path)
{
    auto root = CategoryTreeFile::read(file);
    if (!root)
        return false;
    CategoryTree tree(LibraryKind::Video);
    tree.replaceRoot(std::move(root));
    return tree.findByPath(path) != nullptr;
}

struct Page {
    explicit Page(LibraryKind kind, std::optional<QString> folder = {})
        : host(fx, std::move(folder))
        , form(kind, host, fx.pageCursor(kind))
    {
        form.resize(700, 700);
    }
    void show()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QAbstractButton *button(const QString &name) { return form.control<QAbstractButton>(name); }
    LibraryGridView &grid() { return form.grid(); }
    // Clicks the selection box of an item.
    void clickBox(int item, Qt::KeyboardModifiers mods = {})
    {
        const QModelIndex index = form.itemModel().indexOfItem(item);
        const QRect cell = grid().visualRect(index);
        const QPoint at = cell.topLeft() + grid().panelGeometry().checkBoxRect().center();
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, mods, at);
    }
    void selectNode(CategoryTreeView *tree, const QString &path)
    {
        auto *model = static_cast<CategoryTreeModel *>(tree->model());
        const QModelIndex index = model->indexOfPath(path);
        QVERIFY2(index.isValid(), qPrintable(path));
        tree->scrollTo(index);
        tree->setFocus();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    CategoryTreeView *catTree() { return form.control<CategoryTreeView>("ElTree_vCat"); }
    // Adds a category under " ALL CATEGORIES" as a user does: the name box
    // opens on a user category, the name is typed (one key per character,
    // as a keyboard layout delivers it), the parent is chosen, "Add" pressed.
    void addCategory(const QString &name)
    {
        auto *model = static_cast<CategoryTreeModel *>(catTree()->model());
        const QModelIndex firstUser = model->index(0, 0, model->indexOfPath(all));
        selectNode(catTree(), model->pathOf(firstUser));
        auto *edit = form.control<QLineEdit>("LMEdit_vCategory");
        edit->setFocus();
        edit->selectAll();
        for (QChar c : name)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        selectNode(catTree(), all);
        QTest::mouseClick(button("SB_vCatNew"), Qt::LeftButton);
    }
    int shownCount() { return form.control<QLabel>("LMLabel_vItemCount")->text().toInt(); }

    LibraryFixture fx;
    FakeHost host;
    LibraryForm form;
};

} // namespace
