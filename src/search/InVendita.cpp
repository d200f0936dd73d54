/*
 * Builds the on-sale dialog around a TListPage centred in a fixed 862x560 window and wires the
 * page's buttons to its handlers. Each show the program requests reads the whole archive through
 * listedOnSale, sorts the lines and hands them to the page. Ending the dialog in any way clears
 * the page's model. Double-clicking a line, or accepting the cover wall, opens the card in the
 * editor and closes this window.
 */
#include "search/InVendita.h"

#include "editor/Cartoline.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "search/Copertine.h"
#include "search/HitRule.h"
#include "search/ListPage.h"
#include "search/ListedCard.h"
#include "search/Riepilogo.h"
#include "storage/Archivio.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <exception>

TfrmInVendita::TfrmInVendita(TfrmCartoline& editor) : TDialogForm(&editor, Look::FixedDialog), m_editor(editor)
{
    setObjectName(QStringLiteral("frmInVendita"));
    setWindowTitle(QStringLiteral(" Riepilogo dischi in vinile in vendita"));
    setFixedSize(862, 560);

    panContainer = new TListPage(TListPage::Count::Absent, QStringLiteral("search/istruzioni_vendita"), this);
    // The page has a fixed size, so centring it is a one-off computation.
    panContainer->move((862 - TSearchPage::kSize.width()) / 2, (560 - TSearchPage::kSize.height()) / 2);
    connect(panContainer->btnTrova, &QPushButton::clicked, this, &TfrmInVendita::btnTrovaClick);
    connect(panContainer->btnChiudi, &QPushButton::clicked, this, &TfrmInVendita::btnChiudiClick);
    connect(panContainer->btnStampa, &QPushButton::clicked, this, &TfrmInVendita::btnStampaClick);
    connect(panContainer, &TListPage::listDoubleClicked, this, &TfrmInVendita::lstRecordsDblClick);
    connect(panContainer->btnCopertine, &QPushButton::clicked, this, &TfrmInVendita::btnCopertineClick);
}

TfrmInVendita::~TfrmInVendita() = default;

void TfrmInVendita::FormShow()
{
    // The find state is reset before the list is refilled, so a search starts over.
    panContainer->resetFind();
    ListLines lines;
    try {
        listArchive(m_editor.archivePath(), lines, listedOnSale);
    } catch (const EArchivioAccess&) {
        // The list keeps the lines read before the failure, but the user must know it
        // may not be whole.
        m_editor.platform().dialogs.notice(this, kMsgArchivioAccesso);
    }
    // Sorting happens after the read, so even a partial list comes out sorted.
    lines.sort();
    panContainer->setLines(std::move(lines));
    panContainer->txtTrova->setFocus();
}

void TfrmInVendita::FormClose()
{
    // Clearing frees the listed lines while the window is not shown.
    panContainer->model().clear();
}

void TfrmInVendita::btnChiudiClick()
{
    close();
}

void TfrmInVendita::btnTrovaClick()
{
    panContainer->trova(m_editor.platform().dialogs);
}

void TfrmInVendita::btnStampaClick()
{
    stampaRiepilogo(*this, m_editor.platform().dialogs, kTitoloRiepilogoVendita, panContainer->lines());
}

void TfrmInVendita::btnCopertineClick()
{
    TfrmCopertine window(m_editor, TfrmCopertine::Elenco::InVendita, panContainer->posizioni(), this);
    // Accepted means a card was opened from the wall, so this window closes too.
    if (m_editor.platform().dialogs.execModal(window) == QDialog::Accepted)
        close();
}

void TfrmInVendita::lstRecordsDblClick()
{
    const int selected = panContainer->selectedIndex();
    // With no selection, nothing is opened and the window just closes.
    if (selected >= 0) {
        try {
            openListedCard(m_editor, panContainer->lines().position(selected));
        } catch (const std::exception&) {
            // the window closes without a message; what was shown stays
        }
    }
    close();
}

void TfrmInVendita::showEvent(QShowEvent* event)
{
    TDialogForm::showEvent(event);
    // Spontaneous shows, such as being restored by the window system, do not reload the list; only
    // shows the program requests do.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
        FormShow();
    }
}

void TfrmInVendita::done(int result)
{
    // done is where every way of ending the dialog passes, so the list is always cleared.
    FormClose();
    TDialogForm::done(result);
}
