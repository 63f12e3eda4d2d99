#pragma once

// A sale's header in the books without lines, as an interrupted insert or another program leaves
// it, with its lock as this user's program, another's or none left it; and what the journal window
// at the keyboard then shows and the books hold.

#include "header/EditoriTastiera.h"

#include "store/ComLock.h"
#include "support/DatabaseProva.h"
#include "support/ProcessiProva.h"

#include <QStatusBar>
#include <QTest>
#include <unistd.h>

namespace pn::test {

// Who holds the header's lock.
enum class Blocco {
    Nessuno, // none: an older program's header, or one kept for its protocol
    AltroUtente, // another user's, his program still at work elsewhere
    MioPasso0, // this user's, left at step "0" by a program of his that is gone: header saved
    MioPasso1, // the same at step "1": its working lines loaded, line 1 among them
    MioAltraPostazione, // this user's at step "0", written at another workstation
    MioProgrammaVivo, // this user's at step "0", written by a program of his that still runs here
    MioPassoB, // this user's, a change in progress (step "B") of a program of his that is gone
    MioSenzaNome, // this user's at step "0", naming no program (another program of the suite's)
    MioSenzaNomePasso1, // the same at step "1", line 1 among its working lines
};

// What the tests below do at the station `st`.
class SenzaRighe
{
protected:
    PostazioneTasti *st = nullptr;

    void esegui(const QString &sql)
    {
        EseguiInTransazione(st->postazione->conn, st->postazione->chiave, sql);
    }
    QVariant leggi(const QString &sql) { return st->postazione->Valore(sql); }
    int intero(const QString &sql) { return leggi(sql).toInt(); }
    QString testoDi(const QString &sql) { return leggi(sql).toString().trimmed(); }
    QString detti() const { return st->postazione->risposte.Testi().join(u'|'); }

    // Until togliRifiuto, the database refuses every `evento` ("DELETE", "UPDATE") on `tabella`
    // with `testo`, as a full disk would.
    void rifiuta(bool server, const QString &evento, const QString &tabella, const QString &testo)
    {
        if (server) {
            esegui(QStringLiteral("CREATE OR REPLACE FUNCTION pn_rifiuto() RETURNS trigger AS $$ BEGIN RAISE "
                                  "EXCEPTION '%1'; END $$ LANGUAGE plpgsql")
                       .arg(testo));
            esegui(QStringLiteral("CREATE TRIGGER pn_rifiuto BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                                  "pn_rifiuto()")
                       .arg(evento, tabella));
        } else {
            esegui(QStringLiteral(
                "CREATE TRIGGER pn_rifiuto BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                       .arg(evento, tabella, testo));
        }
    }
    void togliRifiuto(bool server, const QString &tabella)
    {
        esegui(server ? QStringLiteral("DROP TRIGGER pn_rifiuto ON %1").arg(tabella)
                      : QStringLiteral("DROP TRIGGER pn_rifiuto"));
    }

    // The last protocol of the year of the VAT register `registro` ("V" sales, "A" purchases).
    int protocollo(const QString &registro)
    {
        return intero(
            QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = %1 AND TipoReg = '%2' AND Pref = '.'")
                .arg(st->anno)
                .arg(registro));
    }
    int protocolloVendite() { return protocollo(QStringLiteral("V")); }

    // A sale's (or, "FA", a purchase's) header saved under its register's next protocol, the
    // document taking its number, as the save of a new invoice writes it (a transfer's, with no
    // protocol): nothing else of it in the books. Its number.
    int testataSenzaRighe(const QString &causale = QStringLiteral("FV"))
    {
        if (causale != u"FV" && causale != u"FA") {
            const int n
                = intero(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(st->anno))
                + 1;
            esegui(QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DescrLib, Moneta, Cambio, "
                "InValuta, BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, %2, "
                "'%1-03-10', '%3', 'Giroconto interrotto', 'Euro', 1, 'N', 'N', 'N', 'N', 'N')")
                       .arg(st->anno)
                       .arg(n)
                       .arg(causale));
            return n;
        }
        const QString registro = causale == u"FA" ? QStringLiteral("A") : QStringLiteral("V");
        const int prot = protocollo(registro) + 1;
        const int n
            = intero(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(st->anno)) + 1;
        const QString data = QStringLiteral("'%1-03-10'").arg(st->anno);
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DescrLib, PreProt, NumProt, "
            "DataProt, PreDoc, NumDoc, DataDoc, Moneta, Cambio, InValuta, BlackList, RifAnniPrec, "
            "OperazRilev, IvaPerCassa) VALUES (%1, %2, %3, '%5', '%6', '.', %4, "
            "%3, '.', '%4', %3, 'Euro', 1, 'N', 'N', 'N', 'N', 'N')")
                   .arg(st->anno)
                   .arg(n)
                   .arg(data)
                   .arg(prot)
                   .arg(causale,
                       registro == u"A" ? QStringLiteral("Acquisto interrotto")
                                        : QStringLiteral("Vendita interrotta")));
        esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = %1, DataUltDoc = %2 WHERE Anno = %3 AND TipoReg "
                              "= '%4' AND Pref = '.'")
                   .arg(prot)
                   .arg(data)
                   .arg(st->anno)
                   .arg(registro));
        return n;
    }

    void blocca(int n, const QString &utente, const QString &stato, const QString &varie)
    {
        esegui(
            QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie) "
                           "VALUES ('C', %1, %2, '%3', '%4', '%1-03-10 09:00:00', 'C', '%5')")
                .arg(st->anno)
                .arg(n)
                .arg(utente, stato, varie));
    }
    // This user's lock at `stato`, written by a program of his at this workstation that is gone.
    void bloccoMio(int n, const QString &stato)
    {
        blocca(n, ggComLock().Utente(), stato,
            ComLock::TestoDetentore(ggComLock().Postazione(), PidTerminato()));
    }
    // The lock of entry `n` as `b` says; at step "1" line 1 is among its working lines.
    void bloccaCome(int n, Blocco b)
    {
        const QString io = ggComLock().Utente();
        const QString qui = ggComLock().Postazione();
        switch (b) {
        case Blocco::Nessuno:
            break;
        case Blocco::AltroUtente:
            blocca(n, QStringLiteral("luigi"), QStringLiteral("1"),
                ComLock::TestoDetentore(QStringLiteral("POSTAZIONE9"), 4242));
            break;
        case Blocco::MioPasso0:
            bloccoMio(n, QStringLiteral("0"));
            break;
        case Blocco::MioPasso1:
            bloccoMio(n, QStringLiteral("1"));
            rigaUnoInLavoro(n);
            break;
        case Blocco::MioAltraPostazione:
            blocca(n, io, QStringLiteral("0"),
                ComLock::TestoDetentore(QStringLiteral("POSTAZIONE9"), PidTerminato()));
            break;
        case Blocco::MioProgrammaVivo:
            blocca(n, io, QStringLiteral("0"), ComLock::TestoDetentore(qui, ::getppid()));
            break;
        case Blocco::MioPassoB:
            bloccoMio(n, QStringLiteral("B"));
            break;
        case Blocco::MioSenzaNome:
            blocca(n, io, QStringLiteral("0"), QString());
            break;
        case Blocco::MioSenzaNomePasso1:
            blocca(n, io, QStringLiteral("1"), QString());
            rigaUnoInLavoro(n);
            break;
        }
    }
    // The lock row of entry `n` as the table holds it: user, step and program.
    QString rigaBlocco(int n)
    {
        return testoDi(
            QStringLiteral("SELECT Utente || '|' || Stato || '|' || Varie FROM LockGest WHERE Anno = "
                           "%1 AND NumReg = %2")
                .arg(st->anno)
                .arg(n));
    }
    // Line 1 of the sale to Bianchi among the working lines, as the load at step "1" writes it.
    void rigaUnoInLavoro(int n)
    {
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio) VALUES (%1, %2, "
            "1, 1, '3', '01', '03', '101', 'D', 0, 0, 1)")
                   .arg(st->anno)
                   .arg(n));
    }

    // From the search, entry `n` shown: Enter from the year to the number, the number, Alt+R.
    void mostra(int n)
    {
        frmPNTest &t = *st->f;
        st->Tasto(Qt::Key_Return);
        st->Scrivi(QString::number(n));
        st->Tasto(Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza) << qPrintable(detti());
        ASSERT_EQ(t.txt(10)->text().toInt(), n);
    }

    // Entry `n` shown again from wherever the window is.
    void mostraDaCapo(int n)
    {
        frmPNTest &t = *st->f;
        // The first "Ricerca" from a shown entry empties the page for the search, the second runs it.
        for (int i = 0;
             i < 3 && !(t.ogComPag->Modo() == ModoPagina::Visualizza && t.txt(10)->text().toInt() == n);
             ++i) {
            if (t.ogComPag->Modo() == ModoPagina::Inserimento)
                t.ButtonComando(QStringLiteral("Annulla"));
            t.txt(20)->setText(QString::number(st->anno));
            t.txt(10)->setText(QString::number(n));
            t.ButtonComando(QStringLiteral("Ricerca"));
            AttendiAzioniDifferite(t);
        }
        ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza) << qPrintable(detti());
        ASSERT_EQ(t.txt(10)->text().toInt(), n);
    }
    frmPNDettFat *editoreAperto()
    {
        auto *ed = dynamic_cast<frmPNDettFat *>(st->f->dettaglio.mfrmDettFat.get());
        return ed && ed->isVisible() ? ed : nullptr;
    }
    // The lines editor open on the entry, either one, and whether it holds the entry as new.
    std::optional<bool> righeAperte()
    {
        if (frmPNDettFat *ed = editoreAperto())
            return ed->membri.obInIns;
        const std::unique_ptr<frmPNDettDiv> &d = st->f->dettaglio.mfrmDettDiv;
        if (d && d->isVisible())
            return d->obInIns;
        return std::nullopt;
    }
    int conta(const QString &tabella, int n)
    {
        return intero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Anno = %2 AND NumReg = %3")
                          .arg(tabella)
                          .arg(st->anno)
                          .arg(n));
    }
};

} // namespace pn::test
