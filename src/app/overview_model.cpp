/*
 * Turns the parsed tables into list rows: each row holds a channel's index into the tables, and
 * the cell texts are read from there when a view asks for them. Reload, SetFilter and
 * ChannelChanged all compute the row list anew through Rows, but differ in what they tell the
 * views: a reset, or a change of one row. Nothing is listed until Reload(true), and Reload(false)
 * empties the list so that no cell reaches into the tables.
 */
#include "app/overview_model.h"

#include <algorithm>

#include "app/core_paths.h"
#include "app/qt_text.h"
#include "app/thumbnail_loader.h"
#include "commands/picture_reasons.h"

namespace picon {

OverviewModel::OverviewModel(const ParseTables& tables, ThumbnailLoader* loader, QObject* parent)
    : QAbstractListModel(parent), tables_(tables), loader_(loader) {}

// The result must be in ascending channel order, since ChannelChanged and RowOf find a channel in
// it by binary search.
std::vector<int32_t> OverviewModel::Rows() const {
    if (!readable_) return {};
    return OverviewRows(tables_, filter_, search_.toStdString(), satellite_.toStdString());
}

void OverviewModel::Reload(bool readable) {
    beginResetModel();
    // Set before Rows is called, which returns an empty list while this is false.
    readable_ = readable;
    rows_ = Rows();
    namesakes_ = readable ? NamesakeChannels(tables_) : std::vector<bool>();
    endResetModel();
}

void OverviewModel::SetFilter(OverviewFilter filter, const QString& searchText,
                              const QString& satellite) {
    filter_ = filter;
    search_ = searchText;
    satellite_ = satellite;
    std::vector<int32_t> rows = Rows();
    // A reset costs the views their selection and current cell, so an unchanged list sends none.
    // Cells whose contents changed in an unchanged list are not repainted from here.
    if (rows == rows_) return;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void OverviewModel::ChannelChanged(int32_t channel) {
    std::vector<int32_t> rows = Rows();
    // Finds the channel's row, or the row it would take: with rows 2, 5, 9, channel 5 gives row 1
    // and channel 7 gives row 2, before the 9. The same number serves for a removal and an
    // insertion, provided no other channel came or went.
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), channel);
    const bool was = at != rows_.end() && *at == channel;
    const bool is = std::binary_search(rows.begin(), rows.end(), channel);
    const int row = static_cast<int>(at - rows_.begin());
    if (was && is) {
        rows_ = std::move(rows);
        emit dataChanged(index(row), index(row));
    } else if (was) {
        // Leaving the filter, as a picked channel leaves "without picon": the rest stay put.
        beginRemoveRows({}, row, row);
        // Replaced between the begin and end calls, so that views see the old count before and the
        // new one after.
        rows_ = std::move(rows);
        endRemoveRows();
    } else if (is) {
        beginInsertRows({}, row, row);
        rows_ = std::move(rows);
        endInsertRows();
    }
}

int32_t OverviewModel::ChannelAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return -1;
    return rows_[static_cast<size_t>(row)];
}

int OverviewModel::RowOf(int32_t channel) const {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), channel);
    if (at == rows_.end() || *at != channel) return -1;
    return static_cast<int>(at - rows_.begin());
}

int OverviewModel::ChannelCount() const {
    return readable_ ? static_cast<int>(tables_.ChanelList.size()) : 0;
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
    const int32_t channelIndex = ChannelAt(index.row());
    // Rows are rebuilt whenever the tables are; a row past their end shows nothing.
    if (channelIndex < 0 || static_cast<size_t>(channelIndex) >= tables_.ChanelList.size())
        return {};
    const TChanel& channel = tables_.ChanelList[static_cast<size_t>(channelIndex)];
    switch (role) {
        case Qt::DisplayRole:
            return Q(channel.Name);
        case Qt::ToolTipRole: {
            std::string problem;
            if (channel.HasPicon) {
                // A picture without an entry in the loader adds no problem to the tooltip; an
                // entry with a null image adds its reason.
                const auto* thumbnail = loader_->Find(QtPath(channel.PiconFile));
                if (thumbnail && thumbnail->image.isNull())
                    problem = RussianReason(thumbnail->problem.toStdString());
            }
            return Q(CellToolTip(channel, problem,
                                 ChannelPlace(tables_, static_cast<size_t>(channelIndex))));
        }
        case ChannelRole:
            return channelIndex;
        case PiconRole:
            return channel.HasPicon ? QtPath(channel.PiconFile) : QString();
        case HowRole:
            return static_cast<int>(GroupOf(channel));
        case SuggestionRole: {
            const std::span<const TNameSuggestion> offered = OfferedSuggestions(channel);
            return offered.empty() ? QString() : QtPath(offered.front().FileName);
        }
        case NumberRole:
            if (static_cast<size_t>(channelIndex) < namesakes_.size() &&
                namesakes_[static_cast<size_t>(channelIndex)])
                return Q(NamesakeNumber(channelIndex));
            return QString();
        default:
            return {};
    }
}

}  // namespace picon
