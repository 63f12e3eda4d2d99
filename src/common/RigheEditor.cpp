/*
 * Carries out the line commands the editors share: copy, cut, paste, insertion, the question
 * before a delete, the reopening after a refused close and the checks made at save. The command
 * routines work on an EditorRighe that CollegaEditorRighe must fill first, since they use its page
 * and context without testing them; CollegaBlocco then adds the entry's lock. Marking and pasting
 * write through ScriviTenuta, in a transaction of their own, while numbering a new line and making
 * room for it run in the caller's. A lock found lost ends in SoloUscita, which turns the editor
 * read-only.
 */
#include "common/RigheEditor.h"

#include "common/Clessidra.h"
#include "common/Decodifica.h"
#include "common/MsgErr.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace pn {

namespace {

// Gives -1 when the source has no column of that name.
int colonnaDi(const PaginaLinee &p, const char *nome)
{
    return static_cast<int>(p.Sorgente().Colonne().indexOf(QLatin1String(nome)));
}

int32_t numeroCorrente(const EditorRighe &e)
{
    // A missing or blank number field counts as 0, which IncollaMov then raises to the entry's
    // first line number.
    return e.numeroRiga ? ggUtil().CLungo(
               e.numeroRiga->text().trimmed().isEmpty() ? QStringLiteral("0") : e.numeroRiga->text())
                        : 0;
}

// The mark in force: "Incolla" acts while there is one, and the lines cut show set apart in the
// grid until the paste moves them.
void segnoInVigore(EditorRighe &e, int16_t segno)
{
    e.miCopiaTaglia = segno;
    if (e.incolla)
        e.incolla->setEnabled(segno != NessunSegno);
    // Only a cut sets lines apart; with a copy or no mark the column passed is -1, which ends the
    // display.
    e.pagina->Modello().ImpostaRigheInDisparte(
        segno == SegnoTaglia ? colonnaDi(*e.pagina, "CopiaTaglia") : -1, SegnoTaglia);
}

// Puts the grid on a row; the component shows the line as for a row picked by the operator.
void vaiARiga(EditorRighe &e, int riga)
{
    ModelloLinee &m = e.pagina->Modello();
    // A row that cannot be loaded falls back to the last one the model holds; on an empty model
    // that is -1, and the selection is left alone.
    if (!m.Carica(riga))
        riga = m.rowCount() - 1;
    if (riga < 0 || !e.griglia || !e.griglia->selectionModel())
        return;
    e.griglia->selectionModel()->setCurrentIndex(
        e.griglia->model()->index(riga, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

void AzzeraCopiaTaglia(EditorRighe &e)
{
    // The table is cleared first and the mark in memory after it, so an error raised by the write
    // leaves both as they were.
    ScriviTenuta(e, [&e] { pn::AzzeraCopiaTaglia(*e.ctx, e.righe); });
    segnoInVigore(e, NessunSegno);
}

void CopiaTagliaMov(EditorRighe &e, int16_t piCopiaTaglia)
{
    if (BloccoPerso(e))
        return;
    // Pending text stops the command only where it could be saved; on a read-only entry the
    // request to save could not be met.
    if (!e.pagina->TestoInSospeso(-1).isEmpty() && e.pagina->LetturaScrittura() != 0) {
        frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di incollare/tagliare"));
        return;
    }
    // State 1 is a stored line on show. A new line being typed, state 2, has no stored number to
    // mark.
    if (e.pagina->StatoLinPag() != 1)
        return;
    // The lines are marked by their numbers as the grid shows them: never after a refresh that
    // failed left the grid on numbers the lines no longer have.
    const QString comando = piCopiaTaglia == SegnoTaglia ? QStringLiteral("Taglia") : QStringLiteral("Copia");
    if (!e.pagina
             ->RilettePrimaDi(
                 QStringLiteral("controllare le righe scelte e ripetere il comando %1.").arg(comando))
             .isEmpty())
        return;
    Clessidra(true);
    QList<int32_t> numeri;
    try {
        const int col = colonnaDi(*e.pagina, "RigReg");
        const ModelloLinee &m = e.pagina->Modello();
        QList<int> righe;
        if (e.griglia && e.griglia->selectionModel())
            for (const QModelIndex &i : e.griglia->selectionModel()->selectedRows())
                righe << i.row();
        // The lines chosen, as a delete takes them; the line shown only when none is chosen.
        if (righe.isEmpty())
            righe = { e.pagina->RigaCorrente() };
        // The range test drops a negative current row too, so the list of numbers can reach
        // MarcaRighe empty.
        for (int r : righe)
            if (r >= 0 && r < m.rowCount())
                numeri << static_cast<int32_t>(m.Riga(r).value(col).toLongLong());
        ScriviTenuta(e, [&] { MarcaRighe(*e.ctx, e.righe, numeri, piCopiaTaglia); });
    } catch (const ErroreVb &err) {
        Clessidra(false);
        // With the lock lost, clearing the marks in the table would be refused as well, so only
        // the mark in memory is dropped before the editor is closed to changes.
        if (BloccoPerso(e)) {
            segnoInVigore(e, NessunSegno);
            MostraRifiutoScrittura(e, err);
            return;
        }
        // Half a set of marks would paste lines the operator did not choose: none is kept, and
        // the lines an earlier choice marked are shown as the table now holds them.
        frmMsgCom::MsgErrfrm(err);
        try {
            // The clearing runs in a new transaction, the failed one being over by now. If it
            // fails too, the inner catch still disables Incolla, so nothing half marked can be
            // pasted.
            AzzeraCopiaTaglia(e);
            e.pagina->RileggiTenute();
        } catch (const ErroreVb &) {
            segnoInVigore(e, NessunSegno);
        }
        return;
    }
    e.pagina->AggiornaLista();
    segnoInVigore(e, piCopiaTaglia);
    Clessidra(false);
}

void IncollaMov(EditorRighe &e)
{
    if (BloccoPerso(e))
        return;
    if (e.miCopiaTaglia != SegnoCopia && e.miCopiaTaglia != SegnoTaglia) {
        frmMsgCom::msgCom(QStringLiteral("Nessuna riga copiata o tagliata da incollare"));
        return;
    }
    if (e.pagina->LetturaScrittura() == 0) {
        frmMsgCom::msgCom(QStringLiteral("Registrazione in sola visualizzazione: impossibile incollare"));
        return;
    }
    if (!e.pagina->TestoInSospeso(-1).isEmpty()) {
        frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di incollare"));
        return;
    }
    // The lines go before the line shown as the lines now stand, never by a number a refresh
    // that failed left on it.
    if (!e.pagina
             ->RilettePrimaDi(QStringLiteral("controllare la riga corrente e ripetere il comando Incolla."))
             .isEmpty())
        return;
    ModelloLinee &m = e.pagina->Modello();
    int32_t P = numeroCorrente(e);
    const int corrente = e.pagina->RigaCorrente();
    // The question comes only on the last row; on any other row the lines go before the current
    // one without asking.
    if (corrente >= 0 && m.rowCount() == corrente + 1) {
        const int16_t r = frmMsgCom::msgCom(
            QStringLiteral("Ultima riga dei movimenti\r\nVuoi incollare sopra o sotto questa riga"),
            QStringLiteral("Sopra"), QStringLiteral("Sotto"), std::nullopt,
            QStringLiteral("Incollare sopra o sotto"));
        // Answer 2 is the second button, Sotto: with 7 as the last number P becomes 8, and the
        // lines follow it.
        if (r == 2)
            ++P;
    }
    if (P < e.righe.primaRiga)
        P = e.righe.primaRiga;
    Clessidra(true);
    // Numbers start at primaRiga and grid rows at 0, so with primaRiga 1 a P of 5 is row 4. The
    // count that IncollaRighe returns then moves the row back: a C of 2 gives row 2, and the
    // result stops at 0.
    int T = P - e.righe.primaRiga;
    try {
        // IncollaRighe works on a copy of the level counter. The editor takes it over only once
        // the transaction is confirmed, so a failed paste leaves the counter unchanged.
        int32_t liv = e.mlMaxRigLiv;
        int32_t C = 0;
        ScriviTenuta(e, [&] { C = IncollaRighe(*e.ctx, e.righe, e.miCopiaTaglia, P, liv); });
        e.mlMaxRigLiv = liv;
        T = std::max(0, T - C);
    } catch (const ErroreVb &err) {
        // Nothing changed: the marks stay, and the paste can be tried again.
        Clessidra(false);
        if (BloccoPerso(e)) {
            segnoInVigore(e, NessunSegno);
            MostraRifiutoScrittura(e, err);
        } else {
            MsgErr(err);
        }
        return;
    }
    // A paste uses up the mark, a copy's included: pasting the same lines again needs a new Copia.
    segnoInVigore(e, NessunSegno);
    e.pagina->AggiornaLista();
    vaiARiga(e, T);
    Clessidra(false);
}

void CompletaInserisci(EditorRighe &e, QString &psKey)
{
    if (e.mbInserisci) {
        const int corrente = e.pagina->RigaCorrente();
        // The new line goes after the one shown: with row 3 current both calls get 4. Without a
        // current row they get -1, the value TogliPosInserimento passes to give the place up.
        e.pagina->VaiRiga(corrente >= 0 ? corrente + 1 : -1);
        e.pagina->ImpostaRecordset(corrente >= 0 ? corrente + 1 : -1);
        e.pagina->ImpostaNumerazione(1);
    }
    psKey = QStringLiteral("Nuovo");
}

QString RilettePrimaDiInserire(EditorRighe &e)
{
    QString r = e.pagina->RilettePrimaDi(
        QStringLiteral("controllare la riga corrente e ripetere il comando Inserisci."));
    // A refused insertion must leave no insertion point behind, or the next new line would take
    // its number from the old place.
    if (!r.isEmpty()) {
        TogliPosInserimento(e);
        e.mbInserisci = false;
    }
    return r;
}

void TogliPosInserimento(EditorRighe &e)
{
    e.miRigaIns = 0;
    e.mbInsTraRighe = false;
    e.pagina->ImpostaNumerazione(0);
    e.pagina->VaiRiga(-1);
    e.pagina->ImpostaRecordset(-1);
}

void AnnullaIns(
    EditorRighe &e, const QLineEdit *conto, const std::function<QString(const QString &)> &buttonComando)
{
    // A typed account keeps the line, and the routine returns before it touches the option; a null
    // conto counts as no account.
    if (conto && !conto->text().trimmed().isEmpty())
        return;
    // The option is set to N just for this command and its earlier value is written back, so a
    // later Annulla behaves as it was set up to.
    const QVariant prima = e.pagina->LeggiOpzione(QStringLiteral("MsgAnn"), 12);
    e.pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    buttonComando(QStringLiteral("Annulla"));
    e.pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, prima);
}

void CampoPronto(QWidget &finestra, MatriceControlliBase &campi)
{
    QWidget *campo = finestra.focusWidget();
    const int indice = campi.IndiceDi(campo);
    // The index test has to come first: focusWidget can be null, and isEnabled is reached only for
    // a control that belongs to the array.
    if (indice < 0 || !finestra.isVisible() || !campo->isEnabled() || !campi.GotFocus)
        return;
    try {
        campi.GotFocus(indice);
    } catch (const ErroreVb &err) {
        frmMsgCom::MsgErrfrm(err);
    }
}

void ProntoDopoChiusuraRifiutata(EditorRighe &e, QWidget &finestra, MatriceControlliBase &campi,
    QLineEdit *conto, bool nuovaTolta, const std::function<QString(const QString &)> &buttonComando)
{
    // The exchange stands on the left so that it runs in every case. With the operands swapped, a
    // true nuovaTolta would skip it and leave the note set for the next close.
    const bool riapri = std::exchange(e.mbNuovaTolta, false) || nuovaTolta;
    try {
        // Nothing is opened over a new line already being typed, or on lines that have turned
        // read-only.
        if (riapri && e.pagina->StatoLinPag() != 2 && e.pagina->LetturaScrittura() != 0)
            buttonComando(QStringLiteral("Nuovo"));
    } catch (const ErroreVb &err) {
        frmMsgCom::MsgErrfrm(err);
    }
    if (campi.IndiceDi(finestra.focusWidget()) < 0 && finestra.isActiveWindow() && conto
        && conto->isEnabled())
        conto->setFocus();
    CampoPronto(finestra, campi);
}

void TogliNuovaPerChiudere(
    EditorRighe &e, const QLineEdit *conto, const std::function<QString(const QString &)> &buttonComando)
{
    // The note is set before the drop so that NuovaToltaPerChiudere already answers true while the
    // window handles Annulla. Afterwards it stays only if the line has really gone: with an
    // account typed AnnullaIns does nothing, the state is still 2 and the note is taken back.
    e.mbNuovaTolta = true;
    AnnullaIns(e, conto, buttonComando);
    e.mbNuovaTolta = e.pagina->StatoLinPag() != 2;
}

bool NuovaToltaPerChiudere(const EditorRighe &e, const QWidget &finestra)
{
    return e.mbNuovaTolta || Finestra::InChiusura() == &finestra;
}

namespace {

// The new line a command was to open after the save that opened the payment grid: the command to
// open it with once the grid is closed; empty when the command was to open none.
QString nuovaDopoIlSalvataggio(const QString &tasto, int16_t statoPrima)
{
    const bool nuovo = UgualeRidotto(tasto, "Nuovo");
    const bool inserisci = UgualeRidotto(tasto, "Inserisci");
    // From a new line, Nuovo, Inserisci and Salva all lead on to an appended line. From a stored
    // line Inserisci stays an insertion and Salva opens nothing.
    if (statoPrima == 2 && (nuovo || inserisci || UgualeRidotto(tasto, "Salva")))
        return QStringLiteral("Nuovo");
    if (nuovo)
        return QStringLiteral("Nuovo");
    return inserisci ? QStringLiteral("Inserisci") : QString();
}

} // namespace

QString ComandoRighe(EditorRighe &e, Finestra &finestra, MatriceControlliBase &campi, const QString &tasto,
    bool collegata, const std::function<QString(bool &verificato)> &esegui)
{
    bool verificato = false;
    if (!collegata)
        return esegui(verificato);
    const int16_t statoPrima = e.pagina->StatoLinPag();
    // Noted before the command runs, because only a hold that begins during it shows that its own
    // save opened the payment grid; one already there belongs to an earlier save.
    const bool libera = e.pagina->Trattenuta().isEmpty();
    QString esito = esegui(verificato);
    // Closed by the command, the window's lines went with it.
    if (!finestra.Caricata())
        return esito;
    if (libera && !e.pagina->Trattenuta().isEmpty() && e.pagina->StatoLinPag() != 2) {
        // The window may have asked for one itself (a line a split waits for).
        if (e.msNuovaInAttesa.isEmpty())
            e.msNuovaInAttesa = nuovaDopoIlSalvataggio(tasto, statoPrima);
        // An empty answer means the command is done; the line it was to open now waits in
        // msNuovaInAttesa for ApriNuovaInAttesa.
        if (!e.msNuovaInAttesa.isEmpty())
            esito.clear();
    }
    if (verificato || e.pagina->StatoLinPag() != statoPrima)
        CampoPronto(finestra, campi);
    return esito;
}

void ApriNuovaInAttesa(EditorRighe &e, const std::function<QString(const QString &)> &buttonComando)
{
    // The request is emptied before the command runs, so a further call made meanwhile cannot open
    // a second line. It is also used up when the state or read-only lines prevent the opening.
    const QString tasto = std::exchange(e.msNuovaInAttesa, QString());
    if (!tasto.isEmpty() && e.pagina->StatoLinPag() != 2 && e.pagina->LetturaScrittura() != 0)
        buttonComando(tasto);
}

bool ConfermaCancellazione(EditorRighe &e)
{
    PaginaLinee &p = *e.pagina;
    // True here means there is nothing to ask about, not that the operator agreed; the command
    // then goes on without a question.
    if (!p.TastoAttivo(QStringLiteral("Cancella")) || p.StatoLinPag() != 1 || p.Modello().rowCount() == 0)
        return true;
    // The question is about the lines the grid now holds, and nothing typed on the line shown is
    // dropped by a delete of others.
    if (!p.PrimaDiCancellare().isEmpty())
        return false;
    // Tested again because the step before may have saved a change and read the lines again,
    // leaving another state or no lines.
    if (p.StatoLinPag() != 1 || p.Modello().rowCount() == 0)
        return true;
    const QModelIndexList scelte = e.griglia && e.griglia->selectionModel()
        ? e.griglia->selectionModel()->selectedRows()
        : QModelIndexList();
    QString domanda = QStringLiteral("Confermi la cancellazione della riga?");
    // One chosen row gets its own wording only when it differs from the line shown; otherwise the
    // general question already names the right line.
    if (scelte.size() > 1)
        domanda = QStringLiteral("Confermi la cancellazione delle %1 righe selezionate?").arg(scelte.size());
    else if (scelte.size() == 1 && scelte.first().row() != p.RigaCorrente())
        domanda = QStringLiteral("Confermi la cancellazione della riga selezionata?");
    // Only answer 1, the first button, lets the delete go on.
    return frmMsgCom::msgCom(domanda, QStringLiteral("&Si"), QStringLiteral("&No"), std::nullopt,
               std::nullopt, 80, false, 600, std::nullopt, 2)
        == 1;
}

int32_t NumeroNuovaRiga(EditorRighe &e)
{
    // The level counter moves on for inserted and appended lines alike, so it has to be raised
    // before the early return below.
    ++e.mlMaxRigLiv;
    if (e.miRigaIns > 0)
        return e.miRigaIns;
    const int32_t ultimo = UltimaRigReg(*e.ctx, e.righe);
    // The first line of an entry may not start at 1: with a last number of 0 and primaRiga 2, the
    // new line gets 2.
    const int32_t numero = std::max(ultimo + 1, e.righe.primaRiga);
    if (numero > UltimaRigaPossibile)
        throw ErroreVb(errori::Overflow,
            QStringLiteral("Troppe righe nella registrazione: al massimo %1").arg(UltimaRigaPossibile));
    return numero;
}

void ApriPostoNuovaRiga(EditorRighe &e)
{
    // With 7 as the last number, an insertion at 5 moves lines down, while one at 8 finds none to
    // move. A miRigaIns of 0 means no insertion point, and the line is appended.
    e.mbRigheSpostate = e.miRigaIns > 0 && e.miRigaIns <= UltimaRigReg(*e.ctx, e.righe);
    if (e.mbRigheSpostate)
        SpostaRighe(*e.ctx, e.righe, e.miRigaIns, 1, ScostamentoInserimento);
}

void ImpostaAbilRW(EditorRighe &e, int16_t piAbilRW, const QString &osStatoGio, const QString &osStatoIva)
{
    // This keeps the switch as it was asked for; the page gets the result, which a journal or VAT
    // state can turn to read-only even with a 1 here.
    e.miAbilRW = piAbilRW;
    const bool solaLettura
        = piAbilRW == 0 || !osStatoGio.trimmed().isEmpty() || !osStatoIva.trimmed().isEmpty();
    // The notice and the component agree: an entry shown read-only cannot be changed.
    e.pagina->LetturaScrittura(solaLettura ? 0 : 1);
    if (e.avvisoSolaLettura)
        e.avvisoSolaLettura->setVisible(solaLettura);
    for (const QPointer<QAction> &a : e.pulsantiModifica)
        if (a)
            a->setVisible(!solaLettura);
    if (e.duplica)
        e.duplica->setVisible(false);
}

void CollegaBlocco(EditorRighe &e, std::function<ComLock &()> blocchi, const QString &handle)
{
    e.blocchi = std::move(blocchi);
    // Only the address is kept, so the string must outlive the editor's use of it, and a later
    // change of the handle is seen by the next check. The lambda below refers to e in the same
    // way.
    e.handleBlocco = &handle;
    e.pagina->RequisitoUnita([&e] { DetieneBlocco(e); });
}

void DetieneBlocco(const EditorRighe &e)
{
    // An editor with no lock module tied to it passes this check, and BloccoPerso answers false
    // for it.
    if (e.blocchi)
        e.blocchi().Detiene(*e.handleBlocco, e.righe.anno, e.righe.numReg);
}

void ScriviTenuta(EditorRighe &e, const std::function<void()> &scrivi)
{
    // The order matters: the lock is checked inside the transaction and before the first write. An
    // error from the check or from scrivi skips conferma, so nothing of the unit is kept.
    Transazione t(e.ctx->Db(), e.ctx->gsConnessione);
    DetieneBlocco(e);
    scrivi();
    t.conferma();
}

bool BloccoPerso(const EditorRighe &e)
{
    return e.blocchi && e.blocchi().NonPiuTenuto(*e.handleBlocco);
}

bool SoloUscita(EditorRighe &e)
{
    if (!BloccoPerso(e))
        return false;
    // Each step looks at the present state first, so the routine can be called again on every
    // attempt to write or close. The empty states are enough because a switch of 0 already makes
    // the entry read-only.
    if (e.pagina->LetturaScrittura() != 0)
        ImpostaAbilRW(e, 0, QString(), QString());
    if (e.miCopiaTaglia != NessunSegno)
        segnoInVigore(e, NessunSegno);
    for (const QPointer<QAction> &a : e.pulsantiAppunti)
        if (a)
            a->setVisible(false);
    return true;
}

void MostraRifiutoScrittura(EditorRighe &e, const ErroreVb &err)
{
    frmMsgCom::MsgErrfrm(err);
    SoloUscita(e);
}

void CollegaEditorRighe(EditorRighe &e, const Contesto &ctx, PaginaLinee &pagina, QTableView *griglia,
    const RigheMovimento &righe, QLineEdit *numeroRiga, QLabel *avvisoSolaLettura, QWidget *contatore,
    const std::function<QAction *(const QString &chiave)> &pulsante)
{
    // The context and the page are kept by address and must outlive the editor, while righe is
    // copied: a later change in the caller's own copy does not arrive here.
    e.ctx = &ctx;
    e.pagina = &pagina;
    e.griglia = griglia;
    e.righe = righe;
    e.numeroRiga = numeroRiga;
    e.incolla = pulsante(QStringLiteral("Incolla"));
    e.avvisoSolaLettura = avvisoSolaLettura;
    e.pulsantiModifica = { pulsante(QStringLiteral("Nuovo")), pulsante(QStringLiteral("Inserisci")),
        pulsante(QStringLiteral("Cancella")) };
    e.duplica = pulsante(QStringLiteral("Duplica"));
    // Uses e.incolla, which therefore has to be assigned before this list is built.
    e.pulsantiAppunti = { pulsante(QStringLiteral("Copia")), pulsante(QStringLiteral("Taglia")), e.incolla };
    e.contatore = contatore;
}

QString ControllaNumeroRiga(EditorRighe &e, const QString &colonna, QLineEdit *campo)
{
    // The verdict comes from the page, by column name; campo only shows the mark, so the caller
    // must pass the field that belongs to that column.
    if (!e.pagina->RifiutoCampo(colonna).isEmpty()) {
        SegnaErrore(campo, e.ctx->glColoreErrore);
        return QStringLiteral("Campo numerico: valore non valido");
    }
    TogliErrore(campo, e.ctx->glColoreSfondo);
    return {};
}

QString RifiutaCodiciRiga(
    std::initializer_list<CodiceRiga> codici, const std::function<void(const QString &)> &stato)
{
    // The check stops at the first refusal, so the order of the list decides which wrong code the
    // operator hears about.
    for (const CodiceRiga &c : codici) {
        const QString rifiuto
            = RifiutoCodice(QString::fromLatin1(c.tabella), c.campo->text(), QString::fromLatin1(c.nome));
        if (rifiuto.isEmpty())
            continue;
        // The focus first: the field it leaves may clear the status bar.
        c.campo->setFocus();
        frmMsgCom::msgCom(rifiuto);
        stato(rifiuto);
        return rifiuto;
    }
    return {};
}

QString ContoAllaScrittura(PaginaLinee &pagina, QLineEdit *conto, const QString &tipoPartita,
    const std::function<void(const QString &)> &stato)
{
    // The account field and stato are captured by value because the page keeps this function and
    // may call it after this routine has returned.
    const auto rifiuta = [conto, stato] { return RifiutaCodiciRiga({ { conto, "Conto", "Conto" } }, stato); };
    const std::optional<RequisitoScrittura> requisito
        = pagina.StatoLinPag() == 1 && !tipoPartita.trimmed().isEmpty()
        ? RequisitoCodice(QStringLiteral("Conto"), conto->text(), QStringLiteral("Conto"))
        : std::nullopt;
    // Also reached when RequisitoCodice gives no requirement for a changed line: the account is
    // then looked up at once instead of going unchecked.
    if (!requisito)
        return rifiuta();
    pagina.RequisitoRiga(*requisito, rifiuta);
    return {};
}

QDate DataDaTesto(const QString &testo)
{
    if (ggUtil().Vuoto(testo))
        return {};
    try {
        // A text that cannot be converted gives an invalid date instead of an error, so callers
        // test isValid before comparing.
        return ggUtil().CData(testo.trimmed());
    } catch (const ErroreVb &) {
        return {};
    }
}

QString RifiutaDateCompetenza(const QString &dataDa, const QString &dataA, const QDate &dataReg,
    const std::function<void(const QString &)> &stato)
{
    const QDate primaData(1900, 1, 1);
    const std::pair<const char *, QString> date[]
        = { { "Data competenza Da", dataDa }, { "Data competenza A", dataA } };
    for (const auto &[nome, testo] : date) {
        const QDate d = DataDaTesto(testo);
        QString rifiuto;
        // Both limits are themselves allowed: 01/01/1900 passes, and a registration on 15/03/2024
        // admits dates up to 15/03/2034. Without a valid registration date only the lower limit
        // applies.
        if (d.isValid() && d < primaData)
            rifiuto = QString::fromLatin1(nome)
                + QStringLiteral(": una data anteriore al 01/01/1900 non è ammessa");
        else if (d.isValid() && dataReg.isValid() && d > dataReg.addYears(10))
            rifiuto = QString::fromLatin1(nome)
                + QStringLiteral(" superiore di oltre dieci anni alla data registrazione");
        if (rifiuto.isEmpty())
            continue;
        frmMsgCom::msgCom(rifiuto);
        stato(rifiuto);
        return rifiuto;
    }
    return {};
}

QString RifiutaContoSenzaTipo(const Contesto &ctx, QLineEdit *conto, const QString &tipoPartita,
    const std::function<void(const QString &)> &stato)
{
    // A kind made of blanks counts as not read, just like an empty one.
    if (ggUtil().Vuoto(conto->text()) || !tipoPartita.trimmed().isEmpty())
        return {};
    const QString rifiuto
        = QStringLiteral("Tipo conto non letto nel campo Conto: %1").arg(conto->text().trimmed());
    // The focus first: the field it leaves clears the status bar.
    SegnaErrore(conto, ctx.glColoreErrore);
    conto->setFocus();
    frmMsgCom::msgCom(rifiuto);
    stato(rifiuto);
    return rifiuto;
}

} // namespace pn
