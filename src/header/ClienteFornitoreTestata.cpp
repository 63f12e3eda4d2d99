// The customer or supplier of the entry and the codes beside it (payment terms, cost centre,
// contract, black-list supplier), line 1 of a new invoice, the automatic VAT lines taken out of
// the working copy, and the change of the counterpart or black-list supplier of a saved entry.

#include "header/ClienteFornitoreTestata.h"

#include "common/Decodifica.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "header/CancellaTestata.h"
#include "header/frmPNTest.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/CancellaMovimento.h"
#include "store/ComLock.h"
#include "store/ControparteMovimento.h"
#include "store/LettureConto.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace pn {

namespace {

// The decode of the account gives its values back by position, so this order must stay that of
// ColonneClieForn(): cPagamento is 0 and matches "Pagamento", cPartIva is 17 and matches
// "PartIva". A column added to one alone shifts the values after it into the wrong fields without
// an error.
enum ColonnaClieForn {
    cPagamento,
    cMoneta,
    cSiValuta,
    cGruppoContr,
    cMastroContr,
    cContoContr,
    cDataChiu,
    cCliForFittizio,
    cTipo,
    cBanca,
    cCCorrente,
    cRagRB,
    cNoteCF,
    cIva,
    cGruppoCFColl,
    cMastroCFColl,
    cContoCFColl,
    cPartIva,
    cPercRitAcc,
    cSoggRitAcconto,
    cBlackList,
    cOperazRilev,
    cIvaCassaDisabil,
    cDataProcConcDa,
    cDataProcConcA,
    cStato,
};

// A date of the account in the form the header shows dates; empty for none.
QString TestoData(const QVariant &v)
{
    if (ggUtil().Vuoto(v, tiposql::Data))
        return {};
    const QDate d = ggUtil().CData(v, true);
    // An unreadable date and the DataVuota placeholder both come out as empty text, so the header
    // does not show a made-up day.
    return d.isValid() && d != DataVuota ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Asks with Ok and Annulla and returns the answer of the message box. The callers go on only with
// 1 and take every other answer as a refusal.
int16_t MessaggioScelta(const QString &testo)
{
    return frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), QStringLiteral("&Annulla"), std::nullopt,
        std::nullopt, 80, false, 600, std::nullopt, 1);
}

void Messaggio(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600,
        std::nullopt, 1);
}

// Hands the events of a control to a function; the function's answer tells whether the event was
// taken.
class FiltroControllo : public QObject
{
public:
    // The filter is a child of the control it watches, so Qt deletes it with the control. That is
    // why it can be created with a bare new and never stored.
    FiltroControllo(QObject *controllo, std::function<bool(QEvent *)> gestore)
        : QObject(controllo)
        , gestore_(std::move(gestore))
    {
        controllo->installEventFilter(this);
    }
    // True ends the event here; false lets it go on to the control.
    bool eventFilter(QObject *, QEvent *evento) override { return gestore_(evento); }

private:
    std::function<bool(QEvent *)> gestore_;
};

} // namespace

const QStringList &ColonneClieForn()
{
    static const QStringList colonne = { QStringLiteral("Pagamento"), QStringLiteral("Moneta"),
        QStringLiteral("SiValuta"), QStringLiteral("GruppoContr"), QStringLiteral("MastroContr"),
        QStringLiteral("ContoContr"), QStringLiteral("DataChiu"), QStringLiteral("CliForFittizio"),
        QStringLiteral("Tipo"), QStringLiteral("Banca"), QStringLiteral("CCorrente"), QStringLiteral("RagRB"),
        QStringLiteral("NoteCF"), QStringLiteral("Iva"), QStringLiteral("GruppoCFColl"),
        QStringLiteral("MastroCFColl"), QStringLiteral("ContoCFColl"), QStringLiteral("PartIva"),
        QStringLiteral("PercRitAcc"), QStringLiteral("SoggRitAcconto"), QStringLiteral("BlackList"),
        QStringLiteral("OperazRilev"), QStringLiteral("IvaCassaDisabil"), QStringLiteral("DataProcConcDa"),
        QStringLiteral("DataProcConcA"), QStringLiteral("Stato") };
    return colonne;
}

// Gives the noun for the messages to the operator. Kinds other than 2 and 3, kind 1 among them,
// are called "Conto".
QString NomeTipoConto(int16_t piTipoConto)
{
    switch (piTipoConto) {
    case 2:
        return QStringLiteral("Fornitore");
    case 3:
        return QStringLiteral("Cliente");
    default:
        return QStringLiteral("Conto");
    }
}

// Gives the causal and field routines their way into this window and builds what the counterpart
// boxes need. Until it has run, the causal's steps set here stay empty, and callers skip an empty
// step.
void frmPNTest::CreaControlliControparte()
{
    PassiCausaleTestata &p = causale.oPassiCausale;
    p.MostraClieForn = [this](bool m) { MostraClieForn(m); };
    p.MostraPagamento = [this](bool m) { MostraPagamento(m); };
    oPassiCampi.MostraCentroDiCosto = [this](bool m) { MostraCentroDiCosto(m); };
    oPassiCampi.MostraContratto = [this](bool m) { MostraContratto(m); };
    oPassiCampi.MostraFornBlacklist = [this](bool m) { MostraFornBlacklist(m); };

    // The cost centre's description, beside its box.
    if (!lab.Esiste(220)) {
        auto *descr = new QLabel(txt(220)->parentWidget());
        descr->setObjectName(QStringLiteral("lab220"));
        lab.Aggiungi(220, descr);
        if (auto *g = qobject_cast<QGridLayout *>(txt(220)->parentWidget()->layout())) {
            // The label goes in the first column after the box, its span included: a box in column
            // 1 spanning 2 columns puts the label in column 3 of the same row.
            int riga = 0, colonna = 0, righe = 0, colonne = 0;
            g->getItemPosition(g->indexOf(txt(220)), &riga, &colonna, &righe, &colonne);
            g->addWidget(descr, riga, colonna + colonne);
        }
    }

    QComboBox *rif = Cob(285);
    // The activated signal comes only from a choice of the operator, not from an index set by
    // code, so clearing the combo in cob_KeyDown does not run Cob_Click.
    connect(rif, &QComboBox::activated, this, [this](int) { ProteggiEvento([&] { Cob_Click(285); }); });
    new FiltroControllo(rif, [this](QEvent *e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        int16_t codice = CodiceTasto(*k);
        const int16_t shift = StatoModificatori(k->modifiers());
        ProteggiEvento([&] { cob_KeyDown(285, codice, shift); });
        // The key is not held back: after cob_KeyDown has seen it, the combo handles it as usual.
        return false;
    });
}

// --- the counterpart ------------------------------------------------------------------------------

void frmPNTest::MostraClieForn(bool pbModif)
{
    // Decodes the account in txt(150) and spreads its data over the header. With pbModif false it
    // only shows the entry; with true the operator's code may also change the currency, the
    // payment terms and the saved lines.
    const Contesto &c = gContesto();
    const Utilita &u = ggUtil();
    // Cleared before the decode, so that an early return or an empty box leaves no withholding
    // percentages of the previous account.
    controparte.mdPercRitAccCF = 0;
    controparte.mdPercRitAccDitta = 0;

    // Goes in as the list of column names and comes back as the list of their values, so it is
    // read only after the decode has found the account.
    QVariant valori = ColonneClieForn();
    const bool trovato = Decodifica(QStringLiteral("Conto"), txt(150), lab(150), causale.miTipoDecodCF, false,
        0, QString(), valori, QString(), !pbModif, false);
    const int16_t modo = ModoCorrente();
    // While searching, or when the code is not found, nothing below runs and the other counterpart
    // fields keep what they held.
    if (modo == 0 || !trovato)
        return;
    const QVariantList lista = valori.toList();
    // A position beyond the end of the list gives a null value, which t turns into empty text, so
    // a short answer does not read out of range.
    const auto v = [&lista](int i) { return i < lista.size() ? lista.at(i) : QVariant(); };
    const auto t = [&v](int i) {
        const QVariant x = v(i);
        return x.isNull() ? QString() : x.toString();
    };

    controparte.msGruppoContr = t(cGruppoContr);
    controparte.msMastroContr = t(cMastroContr);
    controparte.msContoContr = t(cContoContr);
    controparte.msGruppoCFColl = t(cGruppoCFColl);
    controparte.msMastroCFColl = t(cMastroCFColl);
    controparte.msContoCFColl = t(cContoCFColl);
    controparte.msCliForFittizio = t(cCliForFittizio);
    controparte.msIvaClieForn = t(cIva);
    controparte.miTipoConto = u.CIntero(v(cTipo));
    lab(152)->setText(t(cPartIva));
    lab(151)->setVisible(!ggUtil().Vuoto(v(cDataChiu), tiposql::Data));
    controparte.msBanca = t(cBanca);
    controparte.msCCorrente = t(cCCorrente);
    controparte.msRagRB = t(cRagRB);
    controparte.msNoteCF = t(cNoteCF);

    // Compared before msPartIva and msIvaCassaDisabil are overwritten below; moved after them it
    // would find no change. For the VAT number only its presence counts: one number replaced by
    // another is no change, an empty one that becomes filled is.
    const bool cambioIvaCassa = Vuoto(t(cPartIva)) != Vuoto(controparte.msPartIva)
        || t(cIvaCassaDisabil).compare(controparte.msIvaCassaDisabil, Qt::CaseInsensitive) != 0;
    controparte.msPartIva = t(cPartIva);
    if (!Vuoto(controparte.msPartIva))
        MostraInBarraStato(QStringLiteral("P.Iva: ") + controparte.msPartIva);
    else if (controparte.miTipoConto == 2 || controparte.miTipoConto == 3)
        MostraInBarraStato(QStringLiteral("ATT:  Manca la P.Iva"));
    oSalva.msStato = t(cStato);

    // With an empty box both percentages stay at the zero set at the start. Otherwise the
    // account's own rate and the company's rate are kept side by side, the latter from the
    // supplier parameter for kind 2 and from the customer one for the other kinds.
    if (!Vuoto(txt(150)->text())) {
        controparte.mdPercRitAccCF = u.CDoppio(v(cPercRitAcc));
        controparte.mdPercRitAccDitta
            = u.CDoppio(LeggiParametro(controparte.miTipoConto == 2 ? QStringLiteral("Ditta.PercRitAccFor")
                                                                    : QStringLiteral("Ditta.PercRitAccCli")));
    }
    causale.mbSoggRitAcc = UgualeRidotto(t(cSoggRitAcconto), "S");

    // The balance is that of the year in txt(20). No balance leaves the label empty, which differs
    // from a balance of zero.
    const std::optional<Valuta> saldo = SaldoConto(c, u.CIntero(txt(20)->text()), txt(150)->text());
    lab(155)->setText(saldo ? u.FormatoNumero(QVariant::fromValue(*saldo), c.monDitta.numDec) : QString());

    controparte.msIvaCassaDisabil = t(cIvaCassaDisabil);
    controparte.msDataProcConcA = TestoData(v(cDataProcConcA));
    controparte.msDataProcConcDa = TestoData(v(cDataProcConcDa));

    // What comes before mirrors the account and is also needed when an entry is merely shown. What
    // follows alters the entry, so it must not run on a plain display.
    if (!pbModif)
        return;
    const bool blackList = UgualeRidotto(t(cBlackList), "S");
    Che(280)->setChecked(blackList);
    txt(280)->setText(blackList ? QStringLiteral("S") : QStringLiteral("N"));
    // Runs after the new VAT number, exclusion mark and dates are stored, and only if the cash VAT
    // conditions changed.
    if (cambioIvaCassa && causale.oPassiCausale.IvaPerCassaControlla)
        causale.oPassiCausale.IvaPerCassaControlla(QStringLiteral("ClieForn"));
    controparte.msOperazRilev = t(cOperazRilev);
    oSalva.msSiValuta = t(cSiValuta);

    const QString moneta = t(cMoneta);
    // A new entry has no saved lines to rewrite, so the account's currency simply replaces the one
    // in the box, if the account has one and it differs.
    if (modo == 2) {
        if (!Vuoto(moneta) && !UgualeRidotto(moneta, txt(200)->text())) {
            txt(200)->setText(moneta);
            MostraMoneta(true, true, false);
        }
    } else {
        if (Vuoto(txt(150)->text()))
            return;
        // The order of the tests matters: an unchanged code asks nothing, an invoice without lines
        // skips the rewrite, and only then is the operator asked. After a refusal CambiaClieForn
        // has already put the old code back, so the payment terms below must not be touched.
        if (!UgualeRidotto(txt(150)->text(), causale.msCodClieForn) && !SenzaRigheDaCambiare()
            && !CambiaClieForn(moneta))
            return;
    }

    // From here the code counts as accepted. The next change is compared with it, and a refused
    // change goes back to it.
    causale.msCodClieForn = txt(150)->text();
    if (ogComPag && ogComPag->StatoPagina() == 1 && !UgualeRidotto(causale.msRegInsoluto, "S")) {
        txt(180)->setText(t(cPagamento));
        MostraPagamento(true);
    }
}

bool frmPNTest::SenzaRigheDaCambiare() const
{
    // A saved invoice with no line in the books (its insert interrupted, or written by another
    // program) has no line 1 to rewrite: what the operator gives stays in the box, and the
    // hand-over writes line 1 from it.
    if (!UgualeRidotto(causale.msTipoDett, "F"))
        return false;
    try {
        return TestataSenzaRighe(gContesto(), MovimentoMostrato(*this));
    } catch (const ErroreVb &) {
        // A failed read counts as an entry with lines, so the change still goes through the
        // confirmation and the update.
        return false;
    }
}

// Carries a new counterpart into a saved entry: it checks that saving is possible, asks, updates
// the database, and only then refreshes lines and due dates. It returns false when the old code
// has been put back.
bool frmPNTest::CambiaClieForn(const QString &psMoneta)
{
    const QString k = NomeTipoConto(controparte.miTipoConto);
    // MostraClieForn has already loaded the new account's data, so restoring the text alone is not
    // enough and the old code is decoded again. That nested call finds the box equal to
    // msCodClieForn, so it does not ask a second time.
    const auto ripristina = [this] {
        txt(150)->setText(causale.msCodClieForn);
        MostraClieForn(true);
        return false;
    };
    // The Salva button stands for the right to change the entry: if it is missing, hidden or
    // disabled, the change is refused before the operator is asked.
    QAction *salva = Pulsante(QStringLiteral("Salva"));
    if (!salva || !salva->isVisible() || !salva->isEnabled()) {
        Messaggio(QStringLiteral("Impossibile cambiare codice ") + k);
        return ripristina();
    }
    // Currency and due dates matter only for accounts of a kind other than 1 and causals other
    // than "C" and "CV". For the rest the plain question is asked and the due dates are left
    // alone.
    const bool provaMoneta = controparte.miTipoConto != 1 && !UgualeRidotto(causale.msTipoCausale, "C")
        && !UgualeRidotto(causale.msTipoCausale, "CV");
    const QString domanda = provaMoneta && !UgualeRidotto(psMoneta, txt(200)->text())
        ? k + QStringLiteral(" con moneta non valida") + QStringLiteral("\r\n")
            + QStringLiteral("Confermi aggiornamento")
        : QStringLiteral("Confermi aggiornamento codice ") + k;
    if (MessaggioScelta(domanda) != 1)
        return ripristina();
    if (!AggClieForn())
        return ripristina();
    MostraDett();
    if (provaMoneta
        && (UgualeRidotto(osTipoArcPn, "N")
            || (UgualeRidotto(osTipoArcPn, "A") && UgualeRidotto(impostazioni.msFattCreaScad, "S")))) {
        // Both flags are set before the command, since the due dates window is opened by it and
        // must find them ready.
        scadenziario.mbRigeneraScad = true;
        scadenziario.mbScadDaClieForn = true;
        ButtonComando(QStringLiteral("Scadenziario"));
        mbComandoAnnullato = true;
    }
    return true;
}

bool frmPNTest::AggClieForn()
{
    const Utilita &u = ggUtil();
    CambioControparte cambio;
    cambio.anno = u.CIntero(txt(20)->text());
    cambio.numReg = u.CLungo(txt(10)->text());
    cambio.tipoArchivio = osTipoArcPn;
    cambio.tipoGestione = osTipoGestMovPN;
    cambio.tipoConto = controparte.miTipoConto;
    cambio.conto = txt(150)->text();
    try {
        // The pn:: prefix is needed because this member hides the free function of the same name.
        // An ErroreVb is shown and becomes false, which makes CambiaClieForn restore the old code.
        return pn::AggClieForn(
            gContesto(), MessaggiProgramma(), ggComLock(), cambio, msRecLock, controparte.oAgganciCambio);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

// --- the codes beside it ----------------------------------------------------------------------------

void frmPNTest::MostraPagamento(bool pbModif)
{
    QVariant valori = QStringList { QStringLiteral("NumScad") };
    const bool trovato = Decodifica(QStringLiteral("Pagamento"), txt(180), lab(180), QVariant(), false, 0,
        QString(), valori, QString(), !pbModif, false);
    // The count is read only when a code is given and found; otherwise it is 0, so the count of
    // earlier terms does not linger.
    controparte.miNumScad
        = !Vuoto(txt(180)->text()) && trovato ? ggUtil().CIntero(valori.toList().value(0)) : 0;
    // Called after the count is updated, on a plain display as well as on a change.
    if (causale.oPassiCausale.AbilPulsScad)
        causale.oPassiCausale.AbilPulsScad();
}

void frmPNTest::MostraCentroDiCosto(bool pbModif)
{
    Decodifica(QStringLiteral("CentroDiCosto"), txt(220), lab(220), QVariant(), false, 0, QString(),
        QString(), !pbModif, false);
}

void frmPNTest::MostraContratto(bool pbModif)
{
    QVariant valori = QStringList { QStringLiteral("CIG"), QStringLiteral("CUP") };
    Decodifica(QStringLiteral("Contratti"), txt(1400), lab(1400), QVariant(), false, 0, QString(), valori,
        QString(), false, false);
    // On a plain display the entry keeps its own CIG and CUP; only a change of contract may
    // replace them.
    if (!pbModif)
        return;
    const QVariantList lista = valori.toList();
    const QString cig = lista.value(0).toString();
    const QString cup = lista.value(1).toString();
    // A contract without a CIG leaves the one in the box, and the CUP below follows the same rule.
    if (!Vuoto(cig))
        txt(1410)->setText(cig);
    if (!Vuoto(cup))
        txt(1420)->setText(cup);
}

// --- line 1 and the automatic VAT lines of the working copy ------------------------------------------

RigaClieForn frmPNTest::RigaClieFornTestata() const
{
    const Utilita &u = ggUtil();
    const auto data
        = [&](int i) { return Vuoto(txt(i)->text()) ? QVariant() : QVariant(u.CData(txt(i)->text(), true)); };
    RigaClieForn r;
    r.anno = u.CIntero(txt(20)->text());
    r.numReg = u.CLungo(txt(10)->text());
    r.documento = DocumentoRiga { txt(70)->text(),
        Vuoto(txt(80)->text()) ? QVariant() : QVariant(u.CLungo(txt(80)->text())), data(90), txt(110)->text(),
        txt(120)->text(), data(130) };
    r.tipoConto = QString::number(controparte.miTipoConto);
    r.conto = txt(150)->text();
    r.dareAvere = causale.msSegnoPrinc;
    r.importoMon = u.CValuta(txt(230)->text());
    r.importo = u.CValuta(txt(240)->text());
    r.cambio = u.CDoppio(txt(210)->text());
    r.blackList = txt(280)->text();
    r.contoBlackList = txt(300)->text();
    return r;
}

bool frmPNTest::CreaRecClieForn()
{
    const RigaClieForn riga = RigaClieFornTestata();
    try {
        // Line 1 is written only while the entry's lock is still this window's.
        Transazione t(gContesto().Db(), gContesto().gsConnessione);
        // The result is not used, so a lost lock can stop the write only by an exception. It is
        // checked inside the transaction and before the write, and an exception skips conferma().
        ggComLock().Detiene(msRecLock, riga.anno, riga.numReg);
        ScriviRigaClieForn(gContesto(), osFilePNDetApp, riga);
        t.conferma();
        return true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

bool frmPNTest::CancRecIva(const QString &psTipoCausale)
{
    const Utilita &u = ggUtil();
    const int16_t anno = u.CIntero(txt(20)->text());
    const int32_t numReg = u.CLungo(txt(10)->text());
    try {
        // The automatic VAT lines go only while the entry's lock is still this window's; what the
        // delete tells waits for the unit's end.
        AvvisiDopoUnita avvisi(MessaggiProgramma());
        // Declared after avvisi, so it is destroyed first: the held messages outlive the
        // transaction. Swapping the two declarations would reverse that.
        Transazione t(gContesto().Db(), gContesto().gsConnessione);
        ggComLock().Detiene(msRecLock, anno, numReg);
        const bool tolte = CancRigheForzIva(gContesto(), avvisi, anno, numReg, osFilePNDetApp, psTipoCausale);
        t.conferma();
        // False also comes back after an error, so the caller cannot tell a failure from a delete
        // that answered false.
        return tolte;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

// --- the black-list supplier -------------------------------------------------------------------------

void frmPNTest::MostraFornBlacklist(bool pbModif)
{
    // The account kind is fixed to "2", supplier, whatever the causal's counterpart is.
    QVariant valori = QStringList { QStringLiteral("BlackList") };
    const bool trovato = Decodifica(QStringLiteral("Conto"), txt(300), lab(300), QStringLiteral("2"), false,
        0, QString(), valori, QString(), !pbModif, false);
    // While searching the box only takes a value to search by.
    if (pbModif && trovato && ModoCorrente() != 0) {
        const bool blackList = UgualeRidotto(valori.toList().value(0).toString(), "S");
        Che(280)->setChecked(blackList);
        txt(280)->setText(blackList ? QStringLiteral("S") : QStringLiteral("N"));
        // Only a changed code on a saved entry with lines needs the update. After a refusal the
        // nested call in CambiaFornBlackList has already restored box and field, hence the return
        // before the assignment below.
        if (!UgualeRidotto(txt(300)->text(), controparte.msFornBlackList) && ModoCorrente() != 2
            && !SenzaRigheDaCambiare() && !CambiaFornBlackList())
            return;
    }
    // Also reached on a plain display, so the code shown becomes the one later changes are
    // compared with.
    controparte.msFornBlackList = txt(300)->text();
}

bool frmPNTest::CambiaFornBlackList()
{
    // Decoding the old code again brings back its description. The box then equals
    // msFornBlackList, so the nested call does not ask again.
    const auto ripristina = [this] {
        txt(300)->setText(controparte.msFornBlackList);
        MostraFornBlacklist(true);
        return false;
    };
    QAction *salva = Pulsante(QStringLiteral("Salva"));
    if (!salva || !salva->isVisible() || !salva->isEnabled()) {
        Messaggio(QStringLiteral("Impossibile cambiare codice fornitore per blacklist"));
        return ripristina();
    }
    if (MessaggioScelta(QStringLiteral("Confermi aggiornamento codice fornitore per blacklist")) != 1)
        return ripristina();
    if (!AggFornBlackList())
        return ripristina();
    return true;
}

bool frmPNTest::AggFornBlackList()
{
    const Utilita &u = ggUtil();
    CambioControparte cambio;
    cambio.anno = u.CIntero(txt(20)->text());
    cambio.numReg = u.CLungo(txt(10)->text());
    cambio.tipoArchivio = osTipoArcPn;
    cambio.tipoGestione = osTipoGestMovPN;
    cambio.tipoConto = controparte.miTipoConto;
    cambio.conto = txt(150)->text();
    cambio.contoBlackList = txt(300)->text();
    // Still the old code, because MostraFornBlacklist overwrites the field only after this update
    // has succeeded. With "100" saved and "200" typed, the update receives 200 as the new code and
    // 100 as the old one.
    cambio.vecchioBlackList = controparte.msFornBlackList;
    try {
        return pn::AggFornBlackList(
            gContesto(), MessaggiProgramma(), ggComLock(), cambio, msRecLock, controparte.oAgganciCambio);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

// --- the reference period of a variation note --------------------------------------------------------

void frmPNTest::Cob_Click(int Index)
{
    // A choice is taken only while miTimAzione is negative.
    if (miTimAzione >= 0)
        return;
    try {
        if (Index == 285) {
            QVariantList valori;
            for (const QString &v : impostazioni.masValRifAnniPrec)
                valori << v;
            // The box takes the value matched through masValRifAnniPrec, so that list must keep
            // step with the combo's items.
            txt(285)->setText(ValoreCombo(Cob(285), valori).toString());
        }
    } catch (const ErroreVb &) {
        // The combo's click never stops the window.
    }
}

void frmPNTest::cob_KeyDown(int Index, int16_t &KeyCode, int16_t Shift)
{
    // Only the plain Canc key, without modifiers and while searching, empties the combo, so the
    // period of an entry being edited cannot be cleared this way.
    if (KeyCode != tasti::Canc || Shift != 0 || ModoCorrente() != 0)
        return;
    // Setting the index by code does not run Cob_Click, so the paired box has to be cleared by
    // hand on the next line.
    Cob(Index)->setCurrentIndex(-1);
    txt(Index)->clear();
}

} // namespace pn
