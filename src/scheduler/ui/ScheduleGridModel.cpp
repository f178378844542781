/*
 * Shows seven fields of the schedule cursor as grid columns, each under its own caption. The grid
 * can select rows but cannot edit them.
 */
#include "scheduler/ui/ScheduleGridModel.h"

namespace {

const QStringList &columnFields()
{
    // The field order must match the captions below: column i shows field i under caption i.
    static const QStringList f = { QStringLiteral("Date"), QStringLiteral("Time"),
        QStringLiteral("Action"), QStringLiteral("VideoInput"), QStringLiteral("AudioInput"),
        QStringLiteral("Channel"), QStringLiteral("Status") };
    return f;
}

const QStringList &captions()
{
    static const QStringList c = { QStringLiteral("DATE"), QStringLiteral("TIME"),
        QStringLiteral("ACTION"), QStringLiteral("Video Input"), QStringLiteral("Audio Input"),
        QStringLiteral("Channel"), QStringLiteral("STATUS") };
    return c;
}

} // namespace

ScheduleGridModel::ScheduleGridModel(Cursor &view, QObject *parent)
    : CursorModel(view, columnFields(), parent)
{
}

QVariant ScheduleGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captions().value(section);
    return CursorModel::headerData(section, orientation, role);
}

Qt::ItemFlags ScheduleGridModel::flags(const QModelIndex &index) const
{
    // Rows can be selected but not edited; an invalid index has no flags.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
