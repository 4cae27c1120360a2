// The usage: the command line in a few lines, each option once, and where the manual
// is for the rest; within 30 lines of 80 columns, so that it fits one terminal screen.
#include "app/usage.h"

#include <string_view>

#include "screen/version.h"
#include "run/writer.h"
#include "text/bounded_string.h"

namespace {

// These 26 lines and the two of ManualLine make 28, so two more fit before the limit of 30.
// Nothing here is built from the tables that ReadOptions goes by: an option added or renamed in
// NameOf or kOutputTable has to be changed in this text by hand as well.
constexpr std::string_view kUsage =
    "Usage : zentik [/A] [--du DATE] [--au DATE] [--config FICHIER | RÉPERTOIRE]\n"
    "               [--log FICHIER] [--noms FICHIER] [--csv] [--par-mois | --par-an\n"
    "               | --par-numero | --html | --courriel ADRESSE]\n"
    "        zentik -h | --help | -V | --version\n"
    "\n"
    "Calcule le coût des communications modem d'après le journal de Qmodem que\n"
    "nomme zentik.cfg (du répertoire courant) et affiche la note hors taxes et TVA\n"
    "comprise sur un écran de 80 colonnes sur 25 lignes, puis attend Entrée.\n"
    "\n"
    "  /A                analyse la journée d'aujourd'hui seulement\n"
    "  --du, --au DATE   premier, dernier jour analysé (JJ/MM/AA ou JJ/MM/AAAA)\n"
    "  --config FICHIER  la configuration, ou zentik.cfg du RÉPERTOIRE nommé\n"
    "  --log FICHIER     le journal, à la place de celui de la configuration\n"
    "  --noms FICHIER    les noms des numéros (sinon zentik.noms, s'il existe)\n"
    "Sans écran, sur la sortie standard, une seule à la fois :\n"
    "  --csv             chaque communication avec son prix, en CSV\n"
    "  --par-mois        la note mois par mois, --par-an année par année,\n"
    "  --par-numero      numéro par numéro ; avec --csv, en CSV\n"
    "  --html            la note en une page HTML\n"
    "  --courriel ADRESSE  la note en un courriel pour sendmail -t\n"
    "  -h, --help        cette aide ; -V, --version : la version\n"
    "  --                termine les options : ce qui suit n'en est pas une\n"
    "\n"
    "Exemple : zentik --par-mois --du 01/01/92 --au 31/12/92\n"
    "Codes de retour : 0 normal, 1 erreur de la configuration ou du journal,\n"
    "2 erreur de la ligne de commande ou du système, 255 Ctrl-C.\n";

using UsageLine = BoundedString<128>;

// "zentik 1.5" and a line feed.
UsageLine VersionLine() {
  UsageLine line("zentik ");
  // ManualLine takes its version from the same constant, so --version and the last lines of --help
  // agree.
  line.Append(kProgramVersion);
  line.Append('\n');
  return line;
}

// The usage's last line, which names the version it describes.
UsageLine ManualLine() {
  // The fixed text takes 84 characters, line feeds included, which leaves 44 of the 128 for the
  // version.
  UsageLine line("Le manuel complet de zentik ");
  line.Append(kProgramVersion);
  line.Append(" : man zentik\n(dans les sources : man -l doc/zentik.1).\n");
  return line;
}

}  // namespace

void WriteUsage(Writer& out) {
  Put(out, kUsage);
  // The temporary line lives until the end of this statement, long enough for Put to read its
  // view; a view kept in a variable for a later statement would dangle.
  Put(out, ManualLine().View());
  // Sends out what the two Puts may still hold, so that a failed write shows up before the
  // function returns.
  Flush(out);
}

void WriteVersion(Writer& out) {
  Put(out, VersionLine().View());
  Flush(out);
}
