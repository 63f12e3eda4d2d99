// The invoice editor's checks before its lines are committed: a pending edit, no line, no line of
// the customer or supplier, the tax of each VAT code against its lines, the automatic withholding
// and split-payment lines, the document total into line 1, the balance in both currencies and the
// exchange-rounding line.

#include "fattura/frmPNDettFat.h"

#include "autom/ControlliCollegate.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "iva/ModoRigheIva.h"
#include "iva/RitenutaAcconto.h"
#include "iva/RitenutaRegistrazione.h"
#include "iva/SplitPayment.h"
#include "kit/ui/ModelloLinee.h"
#include "platform/db/DbConn.h"
#include "platform/host/MenuClient.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/ControparteMovimento.h"
#include "store/OperazioniRigheApp.h"
#include "store/RigheAutomatiche.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace pn {

namespace {

const QString TitoloQuadratura = QStringLiteral("Controllo quadratura registrazione");

// A message of the checks: 80 % of the screen wide, no beep, side margin 600, button 1 the default.
int16_t Avviso(const QString &testo, const QString &com1, const std::optional<QString> &com2,
    const std::optional<QString> &titolo)
{
    return frmMsgCom::msgCom(testo, com1, com2, std::nullopt, titolo, 80, false, 600);
}

} // namespace

void frmPNDettFat::ritenutaFattura(RitenutaFattura &rit) const
{
    const MembriDettFat &m = membri;
    rit.mov = movimentoIva();
    rit.rif = { m.osPreProt, m.osNumProt, m.osDataProt, m.osPreDoc, m.osNumDoc, m.osDataDoc };
    rit.oiRitAccFornAutom = m.oiRitAccFornAutom;
    rit.odPercRitAcc = m.odPercRitAcc;
    rit.obInIns = m.obInIns;
    rit.osSegnoPrinc = m.osSegnoPrinc;
    rit.mbColSoggRitAcc = mbColSoggRitAcc;
    rit.totImponibileMon = ggUtil().CValuta(lab(200)->text(), true);
}

void frmPNDettFat::registrazioneRitenuta(RegistrazioneRitenuta &r) const
{
    const MembriDettFat &m = membri;
    ritenutaFattura(r.fattura);
    r.osCausRit = m.osCausRit;
    r.osDataReg = m.osDataReg;
    r.osClieForn = m.osClieForn;
    r.oiTipoConto = m.oiTipoConto;
    r.osInValuta = m.osInValuta;
    r.osIvaPerCassa = m.osIvaPerCassa;
    r.osTipoGestMovPN = m.osTipoGestMovPN;
    r.osTipoArcPn = m.osTipoArcPn;
    r.osFilePNTest = m.osFilePNTest;
    r.osFilePNIvaApp = m.osFilePNIvaApp;
}

bool frmPNDettFat::Controllo()
{
    const Utilita &u = ggUtil();
    const MembriDettFat &m = membri;
    const int decMon = m.oiNumDecMon;
    const int decDitta = ctx_.monDitta.numDec;
    // A refusal that offers the VAT summary opens it on "Mostra Quadro Iva"; an answer that could
    // not be given (0) opens nothing.
    const auto rifiutoConQuadro = [&](const QString &testo) {
        if (Avviso(testo, QStringLiteral("&Ok"), QStringLiteral("Mostra Quadro Iva"), TitoloQuadratura) == 2)
            MostraQuadroIva();
        return false;
    };
    try {
        const bool senzaImposta = UgualeRidotto(m.osTipoCausale, "IS") && m.obSplitPay;
        const QString sospeso = LinPag().TestoInSospeso(-1);
        // A new line with nothing typed ("-1") is dropped on closing; a read-only editor ("-2")
        // holds nothing to save.
        if (!sospeso.isEmpty() && sospeso != u"-1" && sospeso != u"-2") {
            Avviso(QStringLiteral("Salvare i dati prima di uscire"), QStringLiteral("&Ok"), std::nullopt,
                std::nullopt);
            return false;
        }
        if (LinPag().Modello().rowCount() == 0) {
            Avviso(QStringLiteral("Impossibile uscire senza aver inserito i dati"), QStringLiteral("&Ok"),
                std::nullopt, std::nullopt);
            return false;
        }
        // Without its customer's or supplier's line the invoice would go into the books without
        // the account its total belongs to (a purchase killed before that line was written). The
        // way out named is one that works: a saved invoice left without saving stays, and the
        // header writes its line 1 from the box at the next opening of its lines; a new one left
        // without saving is deleted.
        if (!RigaClieFornPresente(ctx_, m.osFilePNDetApp, movimento().anno, movimento().numReg)) {
            Avviso(
                QStringLiteral("Manca la riga del cliente o del fornitore (riga 1): impossibile salvare la "
                               "fattura.\r\n")
                    + (m.obInIns ? QStringLiteral("Uscendo senza salvare la registrazione sarà cancellata: "
                                                  "registrarla di nuovo indicando nella testata il cliente o "
                                                  "il fornitore.")
                                 : QStringLiteral("Uscire senza salvare, indicare il cliente o il fornitore "
                                                  "nella testata e riaprirne le righe.")),
                QStringLiteral("&Ok"), std::nullopt, std::nullopt);
            return false;
        }
        if (!mcRiepIva)
            return false;
        const QString collegate = ControlloCollegate(ctx_, m.osCausale, m.obIntraCee, m.obRevCharge,
            m.osFilePNDetApp, movimento().anno, movimento().numReg);
        if (!collegate.isEmpty()) {
            Avviso(collegate, QStringLiteral("&Ok"), std::nullopt, std::nullopt);
            return false;
        }
        // A flag that cannot be written stops the close: the entry is not committed without it. Each
        // write of the checks is made only while the entry's lock is still this program's.
        if (ScriviSeTenuta([&](SinkMessaggi &) {
                return mcRiepIva->ScriviForzatura(QStringLiteral("N"), QString(), true) > 0;
            }))
            mbRigheScritteInChiusura = true;
        if (ModoPerCodice({ m.osTipoContabilita, m.osTipoCausale, m.osRegimeMargine, msNoAccorri })) {
            const std::vector<scIvaApp> codici(mcRiepIva->mcRiepIva.begin(), mcRiepIva->mcRiepIva.end());
            for (const scIvaApp &r : codici) {
                if (!UgualeRidotto(r.osForzatura, "S")
                    && ConfrontaImporti(r.ouImpostaMon, r.ouImpostaTotRigheMon, -8) != 0)
                    return rifiutoConQuadro(QStringLiteral("Imposta aliquota ") + r.osIva
                        + QStringLiteral(" non quadra(")
                        + ImportoConMigliaia(r.ouImpostaMon - r.ouImpostaTotRigheMon, decMon) + u')');
                if (msMonEstera != u"S")
                    continue;
                if (ConfrontaImporti(r.ouImposta, r.ouImpostaTotRighe, -8) != 0)
                    return rifiutoConQuadro(QStringLiteral("Imposta aliquota ") + r.osIva
                        + QStringLiteral(" moneta corrente non quadra(")
                        + ImportoConMigliaia(r.ouImposta - r.ouImpostaTotRighe, decDitta) + u')');
                if (ConfrontaImporti(u.Arrotonda(r.ouImpostaTotRighe, u"A", 1, -decDitta),
                        ImpostaDaAliquota(ctx_, r.ouImponibile, r.odAliquota, static_cast<int16_t>(decDitta)),
                        -8)
                        != 0
                    && ScriviSeTenuta([&](SinkMessaggi &) {
                           return mcRiepIva->ScriviForzatura(QStringLiteral("S"), r.osIva, true) > 0;
                       }))
                    mbRigheScritteInChiusura = true;
            }
        }
        const MovimentoIva mov = movimentoIva();
        const RiferimentiFattura rif { m.osPreProt, m.osNumProt, m.osDataProt, m.osPreDoc, m.osNumDoc,
            m.osDataDoc };
        // The automatic lines of a new entry; those of an earlier refused attempt go first.
        if (m.obInIns && m.oiRitAccFornAutom == ritacc::Riga) {
            RitenutaFattura rit;
            ritenutaFattura(rit);
            mbRigheScritteInChiusura = true;
            if (!ScriviSeTenuta(
                    [&](SinkMessaggi &msg) { return CreaRitAccRiga(ctx_, msg, rit, mRigheRitAcc); }))
                return false;
            CalcTotDocum();
        }
        if (m.obInIns && m.obSplitPay
            && (UgualeRidotto(m.osTipoCausale, "V") || UgualeRidotto(m.osTipoCausale, "IS"))) {
            SplitPaymentFattura sp;
            sp.mov = mov;
            sp.rif = rif;
            sp.obSplitPay = m.obSplitPay;
            sp.obInIns = m.obInIns;
            sp.osSegnoPrinc = m.osSegnoPrinc;
            sp.osClieForn = m.osClieForn;
            sp.oiTipoConto = QString::number(m.oiTipoConto);
            sp.contoIva = { QStringLiteral("1"), m.osGruppoIva, m.osMastroIva, m.osContoIva };
            sp.contoIvaSospVend
                = { QStringLiteral("1"), m.osGruppoIvaSospVend, m.osMastroIvaSospVend, m.osContoIvaSospVend };
            sp.totImpostaMon = u.CValuta(lab(210)->text(), true);
            sp.totImpostaIndetrMon = u.CValuta(lab(220)->text(), true);
            sp.totImposta = u.CValuta(lab(250)->text(), true);
            sp.totImpostaIndetr = u.CValuta(lab(260)->text(), true);
            mbRigheScritteInChiusura = true;
            if (!ScriviSeTenuta(
                    [&](SinkMessaggi &msg) { return CreaRigheSplitPay(ctx_, msg, sp, mRigheSplitPay); }))
                return false;
            CalcTotDocum();
        }
        const int16_t anno = movimento().anno;
        const int32_t numReg = movimento().numReg;
        const QString &tabella = m.osFilePNDetApp;
        if (!ScriviSeTenuta([&](SinkMessaggi &msg) {
                return AggImpRiga1(ctx_, msg, anno, numReg, tabella, u.CValuta(lab(230)->text(), true),
                    u.CValuta(lab(270)->text(), true));
            }))
            return false;

        const auto [dareMon, avereMon, dare, avere] = SommeLatiRighe(ctx_, tabella, anno, numReg);
        const Valuta t = senzaImposta ? Valuta() : u.CValuta(lab(210)->text(), true);
        const Valuta tg = senzaImposta ? Valuta() : u.CValuta(lab(250)->text(), true);
        // Both differences are the main side's total less the other side and the tax, so the same
        // excess reads alike whichever the main side.
        const bool dareP = msSegnoOpposto == u"A";
        const Valuta dm = dareP ? (dareMon - avereMon) - t : (avereMon - dareMon) - t;
        const Valuta dg = u.Arrotonda(dareP ? (dare - avere) - tg : (avere - dare) - tg, u"A", 1, -decDitta);
        const Valuta mt = dareP ? dareMon : avereMon;
        if (ConfrontaImporti(dm, Valuta(), -8) != 0)
            return rifiutoConQuadro(
                QStringLiteral("Totale documento non corretto (") + ImportoConMigliaia(dm, decMon) + u')');
        // Only "&Si" goes on: a question that could not be shown (0) refuses, as "&No" does.
        if (ConfrontaImporti(mt, Valuta(), -8) == 0
            && Avviso(QStringLiteral("Totale documento a 0, Confermi"), QStringLiteral("&Si"),
                   QStringLiteral("&No"), TitoloQuadratura)
                != 1)
            return false;
        if (msMonEstera == u"S" && ConfrontaImporti(dg, Valuta(), -8) != 0) {
            const QString squadratura = QStringLiteral("Squadratura totale documento moneta corrente");
            if (!UgualeRidotto(m.osInValuta, "S")) {
                Avviso(squadratura + QStringLiteral(" (") + ImportoConMigliaia(dg, decDitta)
                        + QStringLiteral(")\r\n")
                        + QStringLiteral("Impossibile creare riga di arrotondamento per movimento che non "
                                         "mantengono la valuta"),
                    QStringLiteral("&Ok"), std::nullopt, std::nullopt);
                return false;
            }
            QString grArr, maArr, coArr;
            if (ctx_.ggMenuClient) {
                MenuClient &host = ctx_.Host();
                grArr = host.LeggiParMenu(QStringLiteral("CauCon.GruppoArr"), QString()).toString();
                maArr = host.LeggiParMenu(QStringLiteral("CauCon.MastroArr"), QString()).toString();
                coArr = host.LeggiParMenu(QStringLiteral("CauCon.ContoArr"), QString()).toString();
            }
            if (u.Vuoto(grArr) || u.Vuoto(maArr) || u.Vuoto(coArr)) {
                Avviso(squadratura
                        + QStringLiteral(
                            " \r\nImpossibile creare riga di arrotondamento in automatico perchè "
                            "manca il conto di arrotondamento"),
                    QStringLiteral("&Ok"), std::nullopt, std::nullopt);
                return false;
            }
            // Only "&Ok" creates the line.
            if (Avviso(squadratura + QStringLiteral(" (") + ImportoConMigliaia(dg, decDitta)
                        + QStringLiteral(")\r\nVuoi creare riga di arrotondamento cambio?"),
                    QStringLiteral("&Ok"), QStringLiteral("&Annulla"), TitoloQuadratura)
                != 1)
                return false;
            const int32_t rigReg = LeggiUltRigReg(ctx_, anno, numReg, tabella, true, false);
            mbRigheScritteInChiusura = true;
            QString gr, ma, co;
            DividiConto(u.CodiceDaCampo(txt(170)->text(), QStringLiteral("Conto")), gr, ma, co);
            const bool negativo = dg < Valuta();
            const auto data
                = [&](const QString &t) { return u.Vuoto(t) ? QVariant() : QVariant(u.CData(t, true)); };
            const DocumentoRiga documento { m.osPreProt,
                u.Vuoto(m.osNumProt) ? QVariant() : QVariant(u.CLungo(m.osNumProt)), data(m.osDataProt),
                m.osPreDoc, m.osNumDoc, data(m.osDataDoc) };
            if (!ScriviSeTenuta([&](SinkMessaggi &msg) {
                    return CreaRigaArrot(ctx_, msg, anno, numReg, tabella, rigReg, documento, grArr, maArr,
                        coArr, m.oiTipoConto, gr, ma, co,
                        negativo ? InvertiSegno(msSegnoOpposto) : msSegnoOpposto, negativo ? -dg : dg,
                        u.CDoppio(m.osCambio));
                }))
                return false;
        }
        // The separate withholding registration is written with the invoice's posting; what would
        // keep it from being written refuses the close here, before anything is saved.
        if (m.obInIns && m.oiRitAccFornAutom == ritacc::Registrazione) {
            RegistrazioneRitenuta r;
            registrazioneRitenuta(r);
            if (!ControllaRitAccMov(ctx_, MessaggiProgramma(), r))
                return false;
        }
        return true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

} // namespace pn
