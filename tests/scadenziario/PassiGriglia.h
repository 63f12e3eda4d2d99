#pragma once

// The grid commands of a due-date window driven as the operator does: toolbar buttons clicked,
// the search text and the row number typed with Enter, a column chosen in the search strip.

#include "kit/ui/BarraPulsanti.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

namespace pn::test {

// One command of the grid, from the row a case starts on.
struct CasoPassiGriglia
{
    const char *nome;
    int rigaIniziale; // 1-based, typed into "Posiz"
    std::vector<const char *> passi; // "Trova=text", "Colonna=caption", "Posiz=n", "Altro", a key
    int numProgAtteso; // NumProg of the current row after the steps
};

// Six due dates a month apart from 28 February, numbered 1 to 6 in the grid's order, of 100, 250,
// 300, 250, 45 and 250 euro; "Altro" moves the grid's order or adds a row that comes first.
inline const CasoPassiGriglia CasiPassiGriglia[] = {
    { "TrovaDallaRigaCorrente", 3, { "Trova=250" }, 4 },
    { "TrovaLaRigaCorrenteSeLaContiene", 2, { "Trova=250" }, 2 },
    { "TrovaDiNuovoVaAllaSuccessiva", 2, { "Trova=250", "Trova", "Trova" }, 6 },
    { "TrovaNellaColonnaScelta", 1, { "Colonna=Scadenza", "Trova=/05/" }, 4 },
    { "TrovaSenzaAltreRigheResta", 5, { "Trova=300" }, 5 },
    { "PosizVaAllaRigaDelNumero", 1, { "Posiz=4" }, 4 },
    { "PosizOltreLaFineResta", 2, { "Posiz=9" }, 2 },
    { "PuntaEVaiATornaAlPuntatore", 5, { "Punta", "Posiz=2", "VaiA" }, 5 },
    { "AggiornaTieneLaRigaCorrente", 4, { "Altro", "Aggiorna" }, 4 },
    { "Fine", 2, { "Fine" }, 6 },
    { "Inizio", 4, { "Inizio" }, 1 },
};

inline void ScriviInvio(QLineEdit *casella, const QString &testo)
{
    casella->setFocus();
    casella->selectAll();
    for (const QChar c : testo)
        Premi(c.isLetter() ? c.toUpper().unicode() : c.unicode(),
            c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c), casella);
    Premi(Qt::Key_Return, Qt::NoModifier, std::nullopt, casella);
}

// The case's first row, typed into "Posiz" with Enter before any bookmark was set: the grid is
// then on it.
inline void PartiDallaRiga(BarraPulsanti &barra, const QTableView &griglia, int riga)
{
    EXPECT_FALSE(barra.Button(QStringLiteral("VaiA"))->isEnabled()) << "no bookmark yet";
    ScriviInvio(barra.findChild<QLineEdit *>(QStringLiteral("Posiz")), QString::number(riga));
    ASSERT_EQ(griglia.currentIndex().row(), riga - 1);
}

// Runs the steps on the window's toolbar and strip; "Altro" runs `altro`.
inline void EseguiPassi(QWidget &finestra, BarraPulsanti &barra, const std::vector<const char *> &passi,
    const std::function<void()> &altro = {})
{
    auto *posiz = barra.findChild<QLineEdit *>(QStringLiteral("Posiz"));
    auto *testo = finestra.findChild<QLineEdit *>(QStringLiteral("txtCerca"));
    auto *colonne = finestra.findChild<QComboBox *>(QStringLiteral("CobCerca"));
    ASSERT_TRUE(posiz && testo && colonne);
    for (const char *passo : passi) {
        const QString p = QString::fromUtf8(passo);
        if (p.startsWith(QLatin1String("Trova="))) {
            barra.Button(QStringLiteral("Trova"))->click();
            ASSERT_TRUE(testo->isVisibleTo(&finestra));
            ScriviInvio(testo, p.mid(6));
        } else if (p.startsWith(QLatin1String("Colonna="))) {
            colonne->setCurrentIndex(colonne->findText(p.mid(8)));
        } else if (p.startsWith(QLatin1String("Posiz="))) {
            ScriviInvio(posiz, p.mid(6));
        } else if (p == QLatin1String("Altro")) {
            altro();
        } else {
            QToolButton *b = barra.Button(p);
            ASSERT_TRUE(b && b->isEnabled()) << passo;
            b->click();
        }
        QApplication::processEvents();
    }
}

inline std::string NomeCasoPassi(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoPassiGriglia>> &i)
{
    return std::string(std::get<0>(i.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(i.param).nome;
}

} // namespace pn::test
