/*
 * Shows the examples in a grid while a worker reads the files and the thumbnails arrive one by
 * one. The reader leaves its result in read_ and posts TakeLoad, which hands it to Loaded on the
 * window's own thread. Loaded fills examples_, the grid and the thumbnail queue in the same order,
 * so one index serves all three. ThumbnailReady then counts ready_ up to the number of examples,
 * at which point settled is emitted. Only read_ passes between the threads, under readMutex_; the
 * other state belongs to the window's thread.
 */
#include "app/gallery_window.h"

#include "app/figure_thumbnails.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QMetaObject>

#include <memory>
#include <utility>

namespace rollograph::app {
namespace {

// What stands in a thumbnail's place until it is ready: the plane's white in a grey frame.
QIcon Placeholder(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    // A one-pixel outline reaches one pixel beyond the given width and height, so side - 1 keeps
    // the right and bottom edges inside the pixmap.
    painter.drawRect(0, 0, side - 1, side - 1);
    return QIcon(pixmap);
}

// A tooltip that shows `text` as it stands: Qt takes a tooltip that looks like markup for rich
// text, and a file's words must not turn into markup.
QString PlainTip(const QString& text)
{
    // The paragraph tag makes Qt treat every tip as rich text, and the escaping then shows the
    // words literally: "<b>" appears as those three characters.
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

GalleryWindow::GalleryWindow(const QString& folder, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Examples"));
    constexpr int side = kThumbnailSide;
    grid_ = new QListWidget;
    grid_->setObjectName(QStringLiteral("examples"));
    grid_->setAccessibleName(tr("Examples"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setWrapping(true);
    grid_->setIconSize(QSize(side, side));
    // Room for the thumbnail and four lines of text under it: the title and the line wrapped.
    const int textHeight = 4 * grid_->fontMetrics().lineSpacing();
    // With a line spacing of 16, a cell is 160 + 56 = 216 wide and 160 + 64 + 16 = 240 high.
    grid_->setGridSize(QSize(side + 56, side + textHeight + 16));
    grid_->setWordWrap(true);
    grid_->setTextElideMode(Qt::ElideRight);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see Enter before the list handles the key itself.
    grid_->installEventFilter(this);

    status_ = new QLabel;
    // The status line quotes file names and faults, which must not be read as markup.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    open_ = new QPushButton(tr("&Open on Plane"));
    add_ = new QPushButton(tr("&Add to Sheet"));
    auto* close = new QPushButton(tr("&Close"));
    // Both buttons stay off until the grid has a current row; the currentRowChanged handler below
    // switches them.
    open_->setEnabled(false);
    add_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(open_);
    buttons->addWidget(add_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    setTabOrder(grid_, open_);
    setTabOrder(open_, add_);
    setTabOrder(add_, close);
    resize(4 * grid_->gridSize().width() + 2 * grid_->frameWidth() + 40, 3 * grid_->gridSize().height() + 80);

    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(open_, &QPushButton::clicked, this, [this] {
        if (Current() >= 0) emit openRequested(Current());
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (Current() >= 0) emit addToSheetRequested(Current());
    });
    connect(grid_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = grid_->row(item);
        if (row >= 0) emit openRequested(row);
    });
    connect(grid_, &QListWidget::currentRowChanged, this, [this](int row) {
        open_->setEnabled(row >= 0);
        add_->setEnabled(row >= 0);
    });
    connect(grid_, &QWidget::customContextMenuRequested, this, &GalleryWindow::ShowMenu);

    thumbnails_ = new FigureThumbnails(side, this);
    connect(thumbnails_, &FigureThumbnails::Ready, this, &GalleryWindow::ThumbnailReady);

    // The files are outside data: listed and read off this thread.
    reader_ = std::thread([this, folder] {
        ExampleLoad load = LoadExamples(folder.isEmpty() ? ExamplesFolder() : folder);
        {
            const std::lock_guard lock(readMutex_);
            read_ = std::move(load);
        }
        // The queued call makes TakeLoad run on the window's thread, where widgets may be touched.
        // It is posted after the lock is released, and looked up by name, so TakeLoad must stay
        // invokable.
        QMetaObject::invokeMethod(this, "TakeLoad", Qt::QueuedConnection);
    });
    ShowStatus();
}

GalleryWindow::~GalleryWindow()
{
    // The thread uses this window's members, so it must end before they are destroyed; a
    // std::thread still joinable at its destruction would also terminate the program. Closing down
    // therefore waits for a read in progress.
    reader_.join();
}

void GalleryWindow::TakeLoad()
{
    std::optional<ExampleLoad> load;
    {
        const std::lock_guard lock(readMutex_);
        // The swap empties read_ and keeps the lock short: the grid is filled after it is
        // released. A call that finds nothing to take does nothing.
        load.swap(read_);
    }
    if (load) Loaded(std::move(*load));
}

const Example* GalleryWindow::ExampleAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= examples_.size()) return nullptr;
    return &examples_[static_cast<std::size_t>(index)];
}

bool GalleryWindow::Settled() const
{
    // Without loaded_ the window would count as settled before the read, when both numbers are
    // still 0.
    return loaded_ && ready_ == static_cast<int>(examples_.size());
}

int GalleryWindow::Current() const
{
    // The result -1 means no current item; callers test for it before they ask for an example.
    return grid_->currentItem() ? grid_->currentRow() : -1;
}

void GalleryWindow::Loaded(ExampleLoad load)
{
    examples_ = std::move(load.examples);
    faults_ = std::move(load.faults);
    const QIcon placeholder = Placeholder(kThumbnailSide);
    for (const Example& example : examples_) {
        auto* item = new QListWidgetItem(placeholder, example.title + QLatin1Char('\n') + example.line, grid_);
        item->setToolTip(PlainTip(example.line));
        item->setData(Qt::AccessibleTextRole, example.title);
        item->setData(Qt::AccessibleDescriptionRole, example.line);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The index that comes back with Ready is used as a grid row, so each item needs exactly
        // one Add, in the grid's order.
        thumbnails_->Add(example.recipe);
    }
    // Making the first row current also enables the two buttons.
    if (!examples_.empty()) grid_->setCurrentRow(0);
    loaded_ = true;
    ShowStatus();
    emit loaded();
    // With no examples no thumbnail will ever report, so settled has to be emitted here.
    if (Settled()) emit settled();
}

void GalleryWindow::ThumbnailReady(int index)
{
    QListWidgetItem* item = grid_->item(index);
    if (!item) return;
    const QImage image = thumbnails_->Image(index);
    if (image.isNull()) {
        // Refused by the replay: its place stays empty, the reason in its tooltip.
        item->setToolTip(PlainTip(tr("Cannot draw this example: %1").arg(thumbnails_->Error(index))));
    } else {
        item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    // Failures count too, or one refused recipe would keep the window from settling.
    ++ready_;
    ShowStatus();
    if (Settled()) emit settled();
}

QString GalleryWindow::Status() const
{
    return status_->text();
}

void GalleryWindow::ShowStatus()
{
    QString text;
    if (!loaded_) {
        text = tr("Reading the examples…");
    } else {
        const int count = static_cast<int>(examples_.size());
        text = count == 0 ? tr("No examples found.") : tr("%n example(s)", nullptr, count);
        // With 12 examples and 5 ready, the text says that 7 are still drawing.
        if (ready_ < count) text += tr(", %n of them still drawing…", nullptr, count - ready_);
    }
    for (const QString& fault : faults_) text += QLatin1Char('\n') + fault;
    status_->setText(text);
}

void GalleryWindow::ShowMenu(const QPoint& at)
{
    // A right click takes the item under the pointer; the keyboard's menu the current one.
    if (QListWidgetItem* item = grid_->itemAt(at)) grid_->setCurrentItem(item);
    const int row = Current();
    if (row < 0) return;
    // When the position lies on no item, the menu opens over the middle of the current one. Both
    // points are in the viewport's coordinates, which is why the viewport maps them to the screen
    // below.
    const QPoint where = grid_->itemAt(at) ? at : grid_->visualItemRect(grid_->item(row)).center();
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed. Its
    // actions hold the row by value and keep it even if the current item changes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("&Open on Plane"), this, [this, row] { emit openRequested(row); });
    menu->addAction(tr("&Add to Sheet"), this, [this, row] { emit addToSheetRequested(row); });
    menu->popup(grid_->viewport()->mapToGlobal(where));
}

bool GalleryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and the keypad's Enter are separate keys in Qt. Returning true keeps the key from
        // the list; with no current item it goes on as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Current() >= 0) {
            emit openRequested(Current());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rollograph::app
