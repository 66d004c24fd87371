#pragma once
// The overview in a window of its own: the same grid as the page "Обзор", resizable, so a
// large screen shows hundreds of channels at once. Its size and place are remembered.

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;

namespace picon {

class MarkLegend;

class OverviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit OverviewWindow(QWidget* owner);
    ~OverviewWindow() override;

    QComboBox* Filter() const { return filter_; }
    QLineEdit* Search() const { return search_; }
    QListView* Grid() const { return grid_; }
    QLabel* Count() const { return count_; }
    QLabel* Status() const { return status_; }
    QComboBox* Satellite() const { return satellite_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RememberGeometry() const;

    QComboBox* filter_;
    QLineEdit* search_;
    QListView* grid_;
    QLabel* count_;
    QLabel* status_;
    QComboBox* satellite_;  // narrows the grid to one satellite while the window is open  // the
                            // main window's status line, for a pick made here
    MarkLegend* legend_;
};

}  // namespace picon
