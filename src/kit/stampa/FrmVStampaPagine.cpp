/*
 * Moves the operator among the pages of a print on screen. An arrow click first saves the newest
 * page to its PNG file if it is not there yet, then reads another page back or lets the engine
 * draw the next one. The engine holds the page numbers, while the window holds the image shown and
 * the list of files written. A failed save or read is thrown up to the click handler, which turns
 * page keeping off and leaves the forward arrow as the way on.
 */
#include "kit/stampa/FrmVStampa.h"

#include "common/Clessidra.h"
#include "contesto/Messaggi.h"
#include "kit/stampa/TestoFisso.h"
#include "platform/util/ErroreVb.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <new>
#include <utility>

// The preview's pages: the arrows, the page files and what happens when they cannot be written.

namespace pn {

namespace {

// A page that cannot be kept or read back: the preview goes on without keeping pages.
struct MemoriaEsaurita
{
};

// The number has at least three digits: 7 gives "Pag.007", 1234 stays whole.
QString NumeroPagina(int pagina)
{
    return QStringLiteral("Pag.") + QStringLiteral("%1").arg(pagina, 3, 10, QLatin1Char('0'));
}

} // namespace

QString FrmVStampa::CartellaPagine() const
{
    return cartella_ ? cartella_->path() : QString();
}

QString FrmVStampa::FilePagina(int pagina) const
{
    return msFilePagine + QLatin1Char('.') + QStringLiteral("%1").arg(pagina, 3, 10, QLatin1Char('0'));
}

void FrmVStampa::scriviPagina(int pagina)
{
    labPage->setText(NumeroPagina(pagina));
}

// The message shown to the operator is itself the state: rewording it elsewhere without
// TestoStampaTerminata would break this test.
bool FrmVStampa::terminata() const
{
    if (LabMsg->text().compare(Testo(TestoStampaTerminata), Qt::CaseInsensitive) == 0)
        return true;
    // A print stopped before its last page sends no further page either.
    return !ogStampa_ || !ogStampa_->StampaVideoInCorso();
}

void FrmVStampa::salvaPagina(int pagina)
{
    if (!cartella_ || !cartella_->isValid() || immagine_.isNull())
        throw MemoriaEsaurita {};
    const QString file = FilePagina(pagina);
    if (!immagine_.save(file, "PNG"))
        throw MemoriaEsaurita {};
    // A page saved again overwrites its file, so it is listed once for cancellaPagine.
    if (!scritti_.contains(file))
        scritti_.append(file);
}

// Shows the engine's current page, so the caller must call VaiPagina first.
void FrmVStampa::mostraPagina()
{
    scriviPagina(ogStampa_->PaginaCorrente());
    Clessidra(true);
    QImage letta;
    // Reading into a local image leaves immagine_ as it was when the file cannot be read.
    if (!letta.load(FilePagina(ogStampa_->PaginaCorrente()), "PNG")) {
        Clessidra(false);
        throw MemoriaEsaurita {};
    }
    immagine_ = letta;
    PicSec->setPixmap(QPixmap::fromImage(letta));
    PicSec->resize(letta.size());
    Clessidra(false);
    SistDimensioni();
}

void FrmVStampa::imaMuovi_Click(int Index)
{
    if (!ogStampa_)
        return;
    MotoreStampa &m = *ogStampa_;
    try {
        hscPosOri->setValue(0);
        vscPosVert->setValue(0);
        PicSec->move(0, 0);
        const int corrente = m.PaginaCorrente();
        // With 3 pages produced and 2 saved, leaving page 3 saves it; leaving page 2 saves
        // nothing.
        if (corrente == m.NumeroPagine() && corrente > m.UltPaginaSalvata() && m.MemPagine()) {
            Clessidra(true);
            try {
                salvaPagina(corrente);
            } catch (...) {
                Clessidra(false);
                throw;
            }
            Clessidra(false);
            m.UltPaginaSalvataLet(corrente);
        }
        switch (Index) {
        case 1:
            if (m.MemPagine() && corrente >= miPaginaDa_) {
                m.VaiPagina(miPaginaDa_ > 0 ? miPaginaDa_ : 1);
                mostraPagina();
            }
            break;
        case 2:
            if (m.MemPagine() && corrente > std::max(1, miPaginaDa_)) {
                m.VaiPagina(corrente - 1);
                mostraPagina();
            }
            break;
        case 3: {
            // The engine moves first because mostraPagina reads the page from it; the last branch
            // moves it back when no further page will come.
            const int nuova = corrente + 1;
            m.VaiPagina(nuova);
            if (nuova <= m.NumeroPagine() && m.MemPagine())
                mostraPagina();
            else if (!terminata()) {
                scriviPagina(nuova);
                // The count must include the new page before the engine is released to draw it.
                m.NumeroPagineLet(nuova);
                immagine_ = QImage();
                PicSec->clear();
                mbProsegui = true;
                rilascia();
            } else
                m.VaiPagina(nuova - 1);
            break;
        }
        case 4:
            if (m.MemPagine()) {
                m.VaiPagina(m.NumeroPagine());
                mostraPagina();
            }
            break;
        default:
            break;
        }
    } catch (const MemoriaEsaurita &) {
        memoriaEsaurita();
    } catch (const std::bad_alloc &) {
        memoriaEsaurita();
    } catch (const ErroreVb &e) {
        errorePagine(e.numero, e.descrizione);
    }
}

void FrmVStampa::memoriaEsaurita()
{
    AvvisoSistema(msg_,
        Testo(testivstampa::MemoriaInsufficiente) + u'\n' + Testo(testivstampa::CaratteriMinori) + u'\n'
            + Testo(testivstampa::MemorizzazioneDisabilitata));
    if (!ogStampa_)
        return;
    ogStampa_->MemPagineLet(false);
    for (int i : { 1, 2, 4 })
        imaMuovi(i)->setEnabled(false);
    SistImgFrecce();
    // Earlier pages can no longer be read back, so the position goes to the last one produced,
    // from which the forward arrow asks for a new page.
    ogStampa_->VaiPagina(ogStampa_->NumeroPagine());
    scriviPagina(ogStampa_->PaginaCorrente());
}

void FrmVStampa::errorePagine(int32_t numero, const QString &descrizione)
{
    AvvisoSistema(msg_,
        QStringLiteral("Errore ") + descrizione + Testo(testivstampa::InGestionePagine) + u' '
            + QString::number(numero) + u')');
}

// A file that cannot be removed stops the work with the list and folder still in place, so a later
// call can try again. Files already gone are skipped.
void FrmVStampa::cancellaPagine()
{
    for (const QString &file : std::as_const(scritti_))
        if (QFile::exists(file) && !QFile::remove(file))
            throw ErroreVb(
                75, QStringLiteral("Impossibile cancellare il file ") + file, QStringLiteral("FrmVStampa"));
    scritti_.clear();
    if (cartella_)
        cartella_->remove();
    cartella_.reset();
}

} // namespace pn
