// The invoice editor writes columns of lines other than the one it saves: the forced-tax flag of a
// VAT code at a line's save, the flags and the automatic lines of the close's checks, the marks of
// lines chosen for a paste. Afterwards the grid shows what the table holds, and the operator's
// next save, move, delete or close of such a line goes through: no line is refused as changed by
// another user when no other station wrote.

#include "BancoFattura.h"

#include "iva/RitenutaAcconto.h"
#include "platform/db/DbConn.h"
#include "platform/util/Valuta.h"
#include "support/Attesa.h"
#include "support/DigitaEditore.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace pn::test {

namespace {

// The editor over a sales invoice that can be closed and posted: its causal, the VAT account, the
// document's references and the entry's lock as the header holds them.
class ProvaRiscritte : public ProvaDettFatBloccata
{
protected:
    void SetUp() override
    {
        ProvaDettFatBloccata::SetUp();
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FV', 'V', 'V')"));
        esegui(
            QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione) "
                           "VALUES ('04', '01', '001', 'Iva vendite', '1', 'N')"));
        esegui(QStringLiteral("UPDATE MovPnTes SET Causale = 'FV', PreDoc = '.', NumDoc = '12', DataDoc = %1 "
                              "WHERE Anno = 2026 AND NumReg = 7")
                   .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data)));
        bloccaMovimento();
    }

    frmPNDettFat &apri()
    {
        ProvaDettFat::apri([this](MembriDettFat &m) {
            m.osFilePNIva = QStringLiteral("MovPnIva");
            m.osFilePNScad = QStringLiteral("Scadenze");
            m.osFilePNPagScadApp = QStringLiteral("ScadPnApp");
            m.osGruppoIva = QStringLiteral("04");
            m.osMastroIva = QStringLiteral("01");
            m.osContoIva = QStringLiteral("001");
            m.osPreDoc = QStringLiteral(".");
            m.osNumDoc = QStringLiteral("12");
            m.osDataDoc = QStringLiteral("10/03/2026");
            m.osRecLock = handle;
            if (membri)
                membri(m);
        });
        f->mpBlocchi = blocchi.get();
        f->DopoGestDettaglio = [](bool &, bool &, bool &, bool &, double &) {};
        return *f;
    }

    // The customer's line 1 and `quante` lines of the revenue account at code 10, 100.00 and
    // 10.00 of tax each, not forced, from line 2 on.
    void righeCodice10(int quante)
    {
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        riga(1, "05-01-001", "D", "0");
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
            "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, "
            "Imposta, ImpostaIndetrMon, ImpostaIndetr, Forzatura, DescrAgg) WITH RECURSIVE n(i) AS (SELECT "
            "2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 2026, 7, i, i, 0, '1', '08', '01', '001', "
            "'A', 100, 100, '10', 10, 10, 0, 0, 'N', 'riga ' || i FROM n")
                   .arg(quante + 1));
    }

    // The working table's lines by number, every column.
    QHash<int, QSqlRecord> tabella()
    {
        QHash<int, QSqlRecord> righe;
        QSqlQuery q = conn.Interroga(
            chiave, QStringLiteral("SELECT * FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7"));
        while (q.next())
            righe.insert(q.value(QStringLiteral("RigReg")).toInt(), q.record());
        return righe;
    }

    // The rows the grid holds against the table: the grid's "Forzatura" as shown, and every column
    // of the line as the component holds it (what a save compares). Empty when they agree.
    QString righeTenuteDiverse()
    {
        const QHash<int, QSqlRecord> t = tabella();
        const QAbstractItemModel &g = *f->dbgRiga->model();
        int rigReg = -1, forzatura = -1;
        for (int c = 0; c < g.columnCount(); ++c) {
            const QString nome = g.headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome).toString();
            if (nome == u"RigReg")
                rigReg = c;
            else if (nome == u"Forzatura")
                forzatura = c;
        }
        const QStringList &colonne = f->LinPag().Sorgente().Colonne();
        int tenute = 0;
        for (int r = 0; r < g.rowCount(); ++r) {
            const QVariant numero = g.index(r, rigReg).data(ModelloLinee::RuoloValore);
            if (!numero.isValid())
                continue; // not held
            ++tenute;
            const QSqlRecord atteso = t.value(numero.toInt());
            if (g.index(r, forzatura).data().toString()
                != atteso.value(QStringLiteral("Forzatura")).toString())
                return QStringLiteral("riga %1: la griglia mostra Forzatura \"%2\", la tabella \"%3\"")
                    .arg(numero.toInt())
                    .arg(g.index(r, forzatura).data().toString(),
                        atteso.value(QStringLiteral("Forzatura")).toString());
            const RigaSorgente tenuta = f->LinPag().Modello().Riga(r);
            for (int c = 0; c < colonne.size(); ++c)
                if (confrontabile(tenuta.value(c)) != confrontabile(atteso.value(colonne.at(c))))
                    return QStringLiteral("riga %1, %2: \"%3\" tenuto, \"%4\" in tabella")
                        .arg(numero.toInt())
                        .arg(colonne.at(c), confrontabile(tenuta.value(c)),
                            confrontabile(atteso.value(colonne.at(c))));
        }
        if (g.rowCount() != t.size() - 1)
            return QStringLiteral("la griglia ha %1 righe, la tabella %2 oltre la prima")
                .arg(g.rowCount())
                .arg(t.size() - 1);
        return tenute > 0 ? QString() : QStringLiteral("nessuna riga tenuta");
    }
    // A value as the comparison takes it: blank for none, an amount or a number by its value, a
    // date by its day, else its text.
    static QString confrontabile(const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            return {};
        if (v.userType() == qMetaTypeId<Valuta>())
            return QString::number(v.value<Valuta>().toDouble(), 'f', 4);
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return v.toDate().toString(Qt::ISODate);
        bool numero = false;
        const double d = v.toDouble(&numero);
        if (numero)
            return QString::number(d, 'f', 4);
        const QString testo = v.toString();
        return QDate::fromString(testo.left(10), Qt::ISODate).isValid() ? testo.left(10) : testo;
    }

    // What the header hands over besides, for the case at hand.
    std::function<void(MembriDettFat &)> membri;

    // The database refuses a write (`evento`, "INSERT ON MovPnDett") whose new row meets
    // `quando`, as a full disk or a broken link would; `accetta` lets it through again.
    void rifiuta(const char *nome, const char *evento, const char *quando)
    {
        const QString n = QString::fromLatin1(nome), e = QString::fromLatin1(evento),
                      q = QString::fromLatin1(quando);
        if (suServer()) {
            esegui(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN "
                                  "RAISE EXCEPTION 'scrittura rifiutata'; END IF; RETURN NEW; END $$ "
                                  "LANGUAGE plpgsql")
                       .arg(n, q));
            esegui(
                QStringLiteral("CREATE TRIGGER %1 BEFORE %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(n, e));
        } else {
            esegui(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'scrittura "
                                  "rifiutata'); END")
                       .arg(n, e, q));
        }
    }
    void accetta(const char *nome, const char *tabella)
    {
        esegui(suServer()
                ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(QLatin1String(nome), QLatin1String(tabella))
                : QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(nome)));
    }
};

class RigheRiscritte : public DigitaEditore<ProvaRiscritte>
{
protected:
    // The line at grid row `riga` (line riga + 2) clicked in the grid, scrolled to it first, as the
    // operator picks it.
    void clic(int riga)
    {
        QTableView &g = *f->dbgRiga;
        g.scrollTo(g.model()->index(riga, g.columnAt(0)));
        QTest::mouseClick(
            g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(riga, g.columnAt(0))).center());
        QApplication::processEvents();
    }
    void tasto(int codice, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Premi(codice, m);
        QApplication::processEvents();
    }
    // A new line of the revenue account typed field by field, its code and taxable amount.
    void lineaDigitata(const char *iva, const char *imponibile)
    {
        digita(20, QStringLiteral("0801001"));
        digita(30, QString::fromLatin1(iva));
        digita(40, QString::fromLatin1(imponibile));
    }
    void forzata()
    {
        QTest::mouseClick(f->cheForzIva, Qt::LeftButton);
        QApplication::processEvents();
    }
    // What the operator is told from now on.
    QStringList detti() const { return messaggi.Testi().mid(detto); }
    qsizetype detto = 0;
};

struct CasoRiscritte
{
    const char *nome;
    std::function<void()> righe; // the entry's lines
    // What the operator does, and the editor writes behind the grid meanwhile.
    std::function<void()> passi;
    // The change then typed and saved: the grid row, the field, the text.
    int rigaCambiata;
    int campo;
    const char *testo;
    std::function<void()> poi; // afterwards, what the change lets the operator do
};

} // namespace

TEST_P(RigheRiscritte, LaGrigliaTieneCioCheLEditoreHaScrittoDietro)
{
    const auto chiudi = [this] {
        tasto(Qt::Key_H, Qt::AltModifier);
        EXPECT_TRUE(AttendiFinche([this] { return !f->Caricata(); })) << detti().join(u'|').toStdString();
        EXPECT_EQ(
            valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE Anno = 2026 AND NumReg = 7")).toInt(),
            4)
            << "posted: the customer's line, the two lines and the VAT account's";
    };
    const std::vector<CasoRiscritte> casi {
        // Regression (the F10 that reads no line again): the flag a new line carries to the 450
        // lines of its code stayed "N" on the rows the grid held.
        { "forzaturaDaUnaRigaNuova", [this] { righeCodice10(450); },
            [this] {
                tasto(Qt::Key_N, Qt::AltModifier);
                ASSERT_EQ(f->LinPag().StatoLinPag(), 2);
                lineaDigitata("22", "100");
                tasto(Qt::Key_F10);
                ASSERT_EQ(f->LinPag().StatoLinPag(), 2) << detti().join(u'|').toStdString();
                lineaDigitata("10", "100");
                forzata();
                tasto(Qt::Key_F10);
                ASSERT_EQ(
                    valore(QStringLiteral(
                               "SELECT COUNT(*) FROM MovPnDettApp WHERE Iva = '10' AND Forzatura = 'S'"))
                        .toInt(),
                    451)
                    << detti().join(u'|').toStdString();
            },
            1, 115, "cambiata", {} },
        // A stored line forced: the code's other lines take the flag; showing one and moving on
        // ("Successiva"), then deleting one, go through.
        { "forzaturaDaUnaRigaSalvata", [this] { righeCodice10(4); },
            [this] {
                clic(2);
                forzata();
                salva();
                ASSERT_EQ(importo(3, "Forzatura").toString(), QStringLiteral("S"))
                    << detti().join(u'|').toStdString();
                clic(0);
                f->txt(115)->setFocus();
                tasto(Qt::Key_Down);
                EXPECT_EQ(f->LinPag().RigaCorrente(), 1) << detti().join(u'|').toStdString();
                EXPECT_TRUE(f->LinPag().TestoInSospeso().isEmpty());
                clic(3);
                messaggi.Rispondi(1);
                tasto(Qt::Key_C, Qt::AltModifier);
                ASSERT_EQ(righeScritte(), 4) << detti().join(u'|').toStdString();
            },
            0, 115, "cambiata", {} },
        // The close's check writes the forced flag in the management currency on every line,
        // then refuses the code's tax; the operator corrects the line and closes again.
        { "chiusuraRifiutataPoiCorretta",
            [this] {
                righeCodice10(2);
                esegui(QStringLiteral(
                    "UPDATE MovPnDettApp SET ImpostaMon = 10.6, Imposta = 10.6 WHERE RigReg = 3"));
            },
            [this] {
                messaggi.Rispondi(1);
                tasto(Qt::Key_H, Qt::AltModifier);
                ASSERT_TRUE(f->Caricata());
                ASSERT_TRUE(detti().contains(QStringLiteral("Imposta aliquota 10 non quadra(-0,60)")))
                    << detti().join(u'|').toStdString();
                ASSERT_EQ(importo(3, "ForzaturaMonCor").toString(), QStringLiteral("N"));
            },
            1, 50, "10", chiudi },
        // The close's checks write the flag, the posting then fails: the window stays open on the
        // lines, and closes once the posting can be written.
        { "contabilizzazioneRifiutata",
            [this] {
                righeCodice10(2);
                rifiuta("RifiutaRighe", "INSERT ON MovPnDett", "1 = 1");
            },
            [this] {
                tasto(Qt::Key_H, Qt::AltModifier);
                ASSERT_TRUE(f->Caricata()) << detti().join(u'|').toStdString();
                ASSERT_EQ(importo(2, "ForzaturaMonCor").toString(), QStringLiteral("N"));
            },
            0, 115, "cambiata",
            [this, chiudi] {
                accetta("RifiutaRighe", "MovPnDett");
                chiudi();
            } },
        // The close's split of the non-deductible tax puts a cent back on one line of the code,
        // then the posting fails.
        { "indetraibileRipartitoPoiRifiutato",
            [this] {
                esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
                riga(1, "05-01-001", "D", "0");
                riga(2, "08-01-001", "A", "111.06", "22", "22.01", "11.01");
                riga(3, "08-01-001", "A", "111.06", "22", "22.01", "11.01");
                rifiuta("RifiutaRighe", "INSERT ON MovPnDett", "1 = 1");
            },
            [this] {
                tasto(Qt::Key_H, Qt::AltModifier);
                ASSERT_TRUE(f->Caricata()) << detti().join(u'|').toStdString();
                ASSERT_NEAR(
                    valore(QStringLiteral("SELECT SUM(ImpostaIndetrMon) FROM MovPnDettApp")).toDouble(),
                    22.01, 1e-6)
                    << "a cent of one line's non-deductible tax put back";
            },
            0, 115, "cambiata", {} },
        // A new sale whose withholding is a line of its own: the close's checks add it, then the
        // posting fails.
        { "rigaDellaRitenutaPoiRifiutata",
            [this] {
                righeCodice10(2);
                esegui(QStringLiteral("UPDATE MovPnDettApp SET SoggRitAcc = 'S' WHERE RigReg > 1"));
                for (const auto &[nome, valore] :
                    std::initializer_list<std::pair<const char *, const char *>> {
                        { "CauCon.GruppoRitAccVen", "07" }, { "CauCon.MastroRitAccVen", "01" },
                        { "CauCon.ContoRitAccVen", "001" } })
                    host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
                membri = [](MembriDettFat &m) {
                    m.obInIns = true;
                    m.oiRitAccFornAutom = ritacc::Riga;
                    m.odPercRitAcc = 20;
                };
                rifiuta("RifiutaRighe", "INSERT ON MovPnDett", "1 = 1");
            },
            [this] {
                tasto(Qt::Key_H, Qt::AltModifier);
                ASSERT_TRUE(f->Caricata()) << detti().join(u'|').toStdString();
                ASSERT_EQ(righeScritte(), 4) << detti().join(u'|').toStdString();
            },
            0, 115, "cambiata", {} },
        // A new sale under split payment: the close's checks add its two lines (the customer's
        // and the VAT account's), then the posting fails.
        { "righeDelloSplitPaymentPoiRifiutate",
            [this] {
                righeCodice10(2);
                membri = [](MembriDettFat &m) {
                    m.obInIns = true;
                    m.obSplitPay = true;
                };
                rifiuta("RifiutaRighe", "INSERT ON MovPnDett", "1 = 1");
            },
            [this] {
                tasto(Qt::Key_H, Qt::AltModifier);
                ASSERT_TRUE(f->Caricata()) << detti().join(u'|').toStdString();
                ASSERT_EQ(righeScritte(), 5) << detti().join(u'|').toStdString();
            },
            0, 115, "cambiata", {} },
        // A foreign-currency sale off by a cent in the management currency: the close's checks
        // add the exchange-rounding line on the operator's "&Ok", then the posting fails.
        { "rigaDiArrotondamentoPoiRifiutata",
            [this] {
                righeCodice10(2);
                esegui(QStringLiteral("UPDATE MovPnDettApp SET Importo = 100.01 WHERE RigReg = 3"));
                for (const auto &[nome, valore] :
                    std::initializer_list<std::pair<const char *, const char *>> {
                        { "CauCon.GruppoArr", "07" }, { "CauCon.MastroArr", "01" },
                        { "CauCon.ContoArr", "001" } })
                    host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
                membri = [](MembriDettFat &m) {
                    m.osMoneta = QStringLiteral("USD");
                    m.osInValuta = QStringLiteral("S");
                };
                rifiuta("RifiutaRighe", "INSERT ON MovPnDett", "1 = 1");
            },
            [this] {
                messaggi.Rispondi(1);
                tasto(Qt::Key_H, Qt::AltModifier);
                ASSERT_TRUE(f->Caricata()) << detti().join(u'|').toStdString();
                ASSERT_EQ(righeScritte(), 4) << detti().join(u'|').toStdString();
            },
            0, 115, "cambiata", {} },
        // Lines marked for a copy; the cut that follows is refused and every mark goes.
        { "copiaPoiTagliaRifiutato",
            [this] {
                righeCodice10(3);
                rifiuta("RifiutaTaglio", "UPDATE OF CopiaTaglia ON MovPnDettApp", "NEW.CopiaTaglia = 2");
            },
            [this] {
                clic(0);
                tasto(Qt::Key_O, Qt::AltModifier);
                ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE CopiaTaglia <> 0"))
                              .toInt(),
                    1);
                clic(1);
                tasto(Qt::Key_X, Qt::AltModifier);
                ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE CopiaTaglia <> 0"))
                              .toInt(),
                    0)
                    << detti().join(u'|').toStdString();
            },
            0, 115, "cambiata", {} },
        // A line inserted between others: the lines after it move down one number.
        { "inserimentoTraLeRighe", [this] { righeCodice10(3); },
            [this] {
                clic(1);
                tasto(Qt::Key_F10);
                ASSERT_EQ(f->LinPag().StatoLinPag(), 2);
                lineaDigitata("10", "50");
                tasto(Qt::Key_F10);
                ASSERT_EQ(righeScritte(), 5) << detti().join(u'|').toStdString();
            },
            3, 115, "cambiata", {} },
    };
    for (const CasoRiscritte &c : casi) {
        SCOPED_TRACE(c.nome);
        c.righe();
        mostra();
        detto = messaggi.Testi().size();
        c.passi();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(righeTenuteDiverse(), QString());

        clic(c.rigaCambiata);
        const int rigReg = f->LinPag().Modello().Riga(c.rigaCambiata).value(2).toInt();
        digita(c.campo, QString::fromUtf8(c.testo));
        EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString()) << detti().join(u'|').toStdString();
        const QString colonna = f->masCampi.value(c.campo);
        EXPECT_EQ(confrontabile(importo(rigReg, colonna.toLatin1().constData())),
            confrontabile(f->LinPag().ValoreCampo(colonna)));
        EXPECT_EQ(righeTenuteDiverse(), QString());
        EXPECT_FALSE(detti().join(u'|').contains(QStringLiteral("modificati da un altro utente")))
            << detti().join(u'|').toStdString();
        if (c.poi)
            c.poi();
        f.reset();
        membri = {};
        esegui(suServer() ? QStringLiteral("DROP TRIGGER IF EXISTS RifiutaRighe ON MovPnDett")
                          : QStringLiteral("DROP TRIGGER IF EXISTS RifiutaRighe"));
        esegui(suServer() ? QStringLiteral("DROP TRIGGER IF EXISTS RifiutaTaglio ON MovPnDettApp")
                          : QStringLiteral("DROP TRIGGER IF EXISTS RifiutaTaglio"));
        esegui(QStringLiteral("DELETE FROM MovPnDett"));
        esegui(QStringLiteral("DELETE FROM MovPnIva"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheRiscritte, PN_MOTORI_DB);

} // namespace pn::test
