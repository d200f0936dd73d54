/*
 * Builds the framed list page that both list windows share and routes its input. TSearchPage
 * paints the light card and its heading strip, makeSearchButton gives every button the same look,
 * and TListPage lays the find edit, list, hint and foot buttons over a TListModel. TListPage also
 * keeps the last find text between presses of "Trova". Its event filter turns Return, Enter, Space
 * or the context-menu key on the list, and left double clicks on its viewport, into
 * listDoubleClicked. It also times typing on the list, so that a space typed while finding a line
 * by its first letters stays part of the text.
 */
#include "search/ListPage.h"

#include "platform/AppLook.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <exception>

TSearchPage::TSearchPage(QWidget* parent) : QWidget(parent)
{
    // The page has a fixed size because the child widgets are all placed at absolute coordinates
    // that assume kSize.
    setFixedSize(kSize);
}

void TSearchPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xF4, 0xF8, 0xFC, 235));
    g.setColorAt(1, QColor(0xFF, 0xFF, 0xFF, 245));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x1E, 0x3F, 0x66), 1.5));
    // The one-pixel inset keeps the 1.5-wide border stroke inside the widget instead of half
    // outside it.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    // The heading strip.
    QLinearGradient h(0, 0, 0, 76);
    h.setColorAt(0, QColor(0x1E, 0x3F, 0x66));
    h.setColorAt(1, QColor(0x46, 0x82, 0xB4));
    p.setBrush(h);
    p.setPen(Qt::NoPen);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(2, 2, width() - 4, 74), 9, 9);
    QPainterPath square;
    square.addRect(QRectF(2, 40, width() - 4, 36));
    // The plain rectangle covers the lower half of the strip (y 40 to 76), so only the strip's top
    // corners are rounded and its bottom edge is square against the card.
    p.drawPath(strip.united(square));
}

QPushButton* makeSearchButton(const QString& objectName, const QString& text, const QString& pictureName,
                              QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // No button of the list windows is the default, so Return in the find edit only moves
    // the focus; a focused button is pressed by Return as by Space.
    b->setAutoDefault(false);
    b->setDefault(false);
    pressedByReturn(*b);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(150, 36);
    // An empty picture name gives a button with text only.
    if (!pictureName.isEmpty()) {
        b->setIcon(QIcon(picture(pictureName, QSize(22, 22))));
        b->setIconSize(QSize(22, 22));
    }
    b->setStyleSheet(QStringLiteral(
        "QPushButton { font: bold 13px 'Verdana'; color: #12304F; border: 1px solid #1E3F66; border-radius: 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #C9DCEE); padding: 0 10px; }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #A9C8E6); }"
        "QPushButton:pressed { background: #8DB3DA; }"
        "QPushButton:focus { border: 2px solid #E0A800; }"));
    return b;
}

TListPage::TListPage(Count count, const QString& heading, QWidget* parent) : TSearchPage(parent)
{
    setObjectName(QStringLiteral("panContainer"));

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(picture(QStringLiteral("search/logo"), QSize(60, 60)));
    logo->setGeometry(14, 9, 60, 60);
    auto* istruzioni = new QLabel(this);
    istruzioni->setObjectName(QStringLiteral("imgIstruzioni"));
    // The heading picture is the one named by the caller, so each window shows its own
    // instructions in the same place.
    showPicture(*istruzioni, heading, QSize(730, 60));
    istruzioni->setGeometry(88, 9, 730, 60);

    auto* lente = new QLabel(this);
    lente->setObjectName(QStringLiteral("imgLente"));
    lente->setPixmap(picture(QStringLiteral("search/lente"), QSize(30, 30)));
    lente->setGeometry(18, 90, 30, 30);

    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(12);
    f.setBold(true);
    txtTrova->setFont(f);
    txtTrova->setGeometry(58, 94, 593, 22);
    // The filter turns Return or Enter in the edit into a move of focus to "Trova" instead of a
    // find.
    txtTrova->installEventFilter(this);
    txtTrova->setAccessibleName(QStringLiteral("Trova nell'elenco"));

    btnTrova =
        makeSearchButton(QStringLiteral("btnTrova"), QStringLiteral("Trova"), QStringLiteral("search/lente"), this);
    btnTrova->move(667, 87);

    lstRecords = new QListView(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    lstRecords->setGeometry(16, 134, 801, 273);
    lstRecords->setModel(&m_model);
    lstRecords->setUniformItemSizes(true); // 100,000 lines: never measure them one by one
    lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstRecords->setStyleSheet(QStringLiteral("QListView { background: white; border: 1px solid #1E3F66; }"
                                             "QListView::item:selected { background: #2F6DB5; color: white; }"));
    // The viewport receives the mouse presses and double clicks, and the view receives key presses
    // and context-menu requests. Both go through eventFilter.
    lstRecords->viewport()->installEventFilter(this);
    lstRecords->installEventFilter(this);
    lstRecords->setAccessibleName(QStringLiteral("Elenco dei dischi"));

    lblRigo03 = new QLabel(kHintApriVoce, this);
    lblRigo03->setObjectName(QStringLiteral("lblRigo03"));
    lblRigo03->setAlignment(Qt::AlignCenter);
    lblRigo03->setStyleSheet(QStringLiteral("color: #DC143C; font: bold 13px 'Verdana';"));
    lblRigo03->setGeometry(16, 414, 801, 24);

    btnChiudi =
        makeSearchButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QStringLiteral("search/chiudi"), this);
    btnChiudi->move(16, 472);
    // Made in the order they stand from left to right, which is the order of Tab.
    btnCopertine = makeSearchButton(QStringLiteral("btnCopertine"), QStringLiteral("Copertine"),
                                    QStringLiteral("search/copertine"), this);
    btnCopertine->move(341, 472);
    btnStampa =
        makeSearchButton(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QStringLiteral("search/stampa"), this);
    btnStampa->move(667, 472);

    // With Count::Absent no label is made, and lblTrovate stays null.
    if (count == Count::Shown) {
        // Above the buttons, between the hint and them: the middle of the foot holds
        // "Copertine".
        lblTrovate = new QLabel(QStringLiteral("Il presente riepilogo contiene 0 schede"), this);
        lblTrovate->setObjectName(QStringLiteral("lblTrovate"));
        lblTrovate->setAlignment(Qt::AlignCenter);
        lblTrovate->setStyleSheet(QStringLiteral("color: #008B8B; font: bold 14px 'Verdana';"));
        lblTrovate->setGeometry(176, 438, 481, 30);
    }
}

int TListPage::selectedIndex() const
{
    // SingleSelection allows at most one selected row, so the first selected row is the selected
    // line.
    const QModelIndexList rows = lstRecords->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListPage::select(int index)
{
    // Any index outside 0 to count - 1, -1 included, clears the selection instead of selecting. So
    // select(0) on an empty list leaves nothing selected.
    if (index < 0 || index >= m_model.rowCount()) {
        lstRecords->clearSelection();
        return;
    }
    const QModelIndex mi = m_model.index(index);
    // Setting the current index first keeps keyboard navigation on the chosen row. ClearAndSelect
    // then drops any other selection, and scrollTo brings the row into view.
    lstRecords->setCurrentIndex(mi);
    lstRecords->selectionModel()->select(mi, QItemSelectionModel::ClearAndSelect);
    lstRecords->scrollTo(mi);
}

void TListPage::resetFind()
{
    // Clearing the last find text makes the next "Trova" count as a new text, so it starts again
    // from the top.
    m_lastFind.clear();
    select(0);
    txtTrova->clear();
}

void TListPage::setLines(ListLines lines)
{
    m_model.setLines(std::move(lines));
    // The scroll bars are forced on once the list has lines, so the 1600-wide items can always be
    // scrolled sideways.
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

std::vector<int> TListPage::posizioni() const
{
    std::vector<int> out;
    const ListLines& righe = m_model.lines();
    out.reserve(static_cast<std::size_t>(righe.count()));
    for (int i = 0; i < righe.count(); ++i)
        out.push_back(righe.position(i));
    // After ListLines::sort the lines are in text order, so the positions are sorted back into
    // archive order. Example: lines at positions 7, 2 and 5 give 2, 5, 7.
    std::sort(out.begin(), out.end());
    return out;
}

void TListPage::trova(Dialogs& dialogs)
{
    // An empty list is caught before findInList, which would return -1 for it.
    if (m_model.rowCount() == 0) {
        dialogs.notice(window(), kMsgListaVuota);
        return;
    }
    try {
        // findInList reads and updates m_lastFind, and the line it returns becomes the selection.
        select(findInList(m_model.lines(), selectedIndex(), txtTrova->text(), m_lastFind));
    } catch (const std::exception&) {
        // a failed find leaves the list as it was, without a message
    }
}

bool TListPage::opensSelectedLine(const QKeyEvent& key)
{
    // The keypad flag is dropped so that keypad Enter counts as unmodified. Any other modifier, or
    // a held key repeating, opens nothing.
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier || key.isAutoRepeat())
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Menu:
        return true;
    case Qt::Key_Space:
        // A space typed while finding a line by its first letters belongs to the text
        // being found ("Kind of Blue"), not to the key that opens the line.
        return !m_typing.isValid() || m_typing.hasExpired(QApplication::keyboardInputInterval());
    default:
        return false;
    }
}

bool TListPage::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard's double click on the selected line.
    if (watched == lstRecords && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (opensSelectedLine(*key)) {
            // Invalidating the timer makes the next Space open the line instead of being taken for
            // typed text.
            m_typing.invalidate();
            emit listDoubleClicked();
            // The key is consumed so the view does not also act on it.
            return true;
        }
        // Any printable character restarts the timer that the Space rule measures against.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            m_typing.start();
    }
    // The context-menu key also comes as a context-menu request, which must not open the
    // line a second time.
    if (watched == lstRecords && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
        return true;
    if (watched == txtTrova && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return only moves the focus to "Trova"; no find runs until "Trova" is pressed.
            btnTrova->setFocus();
            return true;
        }
    }
    // A click below the last line keeps the selection: the line chosen stays the one a
    // double click opens and a repeated find goes on from.
    if (watched == lstRecords->viewport() && event->type() == QEvent::MouseButtonPress &&
        !lstRecords->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
        return true;
    // A left double click anywhere on the viewport, even below the last line, opens the line. It
    // is consumed so the view does nothing more with it.
    if (watched == lstRecords->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit listDoubleClicked();
        return true;
    }
    // Every other event goes on to the base class.
    return TSearchPage::eventFilter(watched, event);
}
