#include "app/usage.h"

#include <string_view>

#include "screen/version.h"
#include "run/writer.h"
#include "text/bounded_string.h"

namespace {

constexpr std::string_view kUsage =
    "Usage : zentik [/A] [--du DATE] [--au DATE] [--config FICHIER | RÉPERTOIRE]\n"
    "               [--log FICHIER] [--noms FICHIER] [--csv]\n"
    "               [--par-mois | --par-an | --par-numero | --html] [--] [...]\n"
    "        zentik -h | --help | -V | --version\n"
    "\n"
    "Calcule le coût des communications modem d'après le journal de Qmodem.\n"
    "zentik lit zentik.cfg dans le répertoire courant, puis le journal qu'il nomme,\n"
    "retient les communications sortantes de la période configurée et les compte\n"
    "en unités téléphoniques ; il affiche la note hors taxes et TVA comprise sur\n"
    "un écran de 80 colonnes sur 25 lignes, puis attend la touche Entrée.\n"
    "\n"
    "  /A               analyse la journée d'aujourd'hui seulement (premier\n"
    "                   argument ; tout autre argument est ignoré, avec une note)\n"
    "  --du DATE        premier jour analysé, à la place de celui de zentik.cfg\n"
    "  --au DATE        dernier jour analysé, à la place de celui de zentik.cfg\n"
    "                   (aussi --du=DATE ; /A ne va avec aucune des deux)\n"
    "                   DATE : JJ/MM/AA, ou JJ/MM/AAAA de 1981 à 2080, qui choisit\n"
    "                   les communications par leur vraie date : la période peut\n"
    "                   alors passer de 1999 à 2000\n"
    "  --config FICHIER lit FICHIER à la place de zentik.cfg du répertoire courant,\n"
    "                   ou zentik.cfg du RÉPERTOIRE nommé ; un chemin relatif du\n"
    "                   journal s'y lit depuis le répertoire du nom donné\n"
    "  --log FICHIER    lit le journal FICHIER (chemin Linux) à la place de celui\n"
    "                   que nomme la configuration (aussi --log=FICHIER)\n"
    "  --noms FICHIER   lit les noms des numéros dans FICHIER, à la place de\n"
    "                   zentik.noms du répertoire de la configuration (facultatif) :\n"
    "                   une ligne par numéro, le numéro puis son nom ; --par-numero,\n"
    "                   --csv et --html les montrent\n"
    "  --csv            n'affiche pas d'écran : écrit sur la sortie standard une\n"
    "                   ligne par communication de la période avec son prix\n"
    "                   (les totaux : dernière ligne de --par-mois --csv)\n"
    "  --par-mois       n'affiche pas d'écran : écrit sur la sortie standard la note\n"
    "                   mois par mois, chaque mois avec une barre de son coût, puis\n"
    "                   les totaux ; avec --csv, les mêmes lignes en CSV\n"
    "  --par-an         de même, année par année\n"
    "  --par-numero     de même, numéro par numéro, le plus cher d'abord\n"
    "                   (une seule sortie à la fois)\n"
    "  --html           n'affiche pas d'écran : écrit sur la sortie standard la note\n"
    "                   en une page HTML à lire, imprimer ou envoyer (seule, sans\n"
    "                   --csv, --par-mois, --par-an ni --par-numero)\n"
    "  -h, --help       affiche cette aide\n"
    "  -V, --version    affiche la version\n"
    "  --               termine les options : ce qui suit n'en est pas une\n"
    "\n"
    "Les dates de zentik.cfg sont lues et vérifiées avant d'être remplacées.\n"
    "Par exemple, la note du mois de mars 1992, communication par communication :\n"
    "  zentik --csv --du 01/03/92 --au 31/03/92\n"
    "\n"
    "La note de l'exemple des sources (examples/), mois par mois, puis numéro par\n"
    "numéro (TTC : TVA comprise, arrondie ligne par ligne) :\n"
    "\n"
    "$ zentik --par-mois\n"
    "Note ZRK par mois du 01/03/92 au 31/05/92 (francs, TVA 18,6%)\n"
    "\n"
    "Mois     Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC\n"
    "03/1992      4  00:47:30     3      6      5    11   13  ██████████████\n"
    "04/1992      1  00:04:00     0      0      3     2    2  ██▌\n"
    "───────────────────────────────────────────────────────\n"
    "Total        5  00:51:30     3      6      8    13   15\n"
    "\n"
    "$ zentik --par-numero\n"
    "Note ZRK par numéro du 01/03/92 au 31/05/92 (francs, TVA 18,6%)\n"
    "\n"
    "Numéro      Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC\n"
    "0145551234      1  00:03:20     0      0      5     4    5  ███████████\n"
    "0321456789      1  00:25:00     0      5      0     4    5  ███████████\n"
    "022334455       1  00:04:00     0      0      3     2    2  █████▌\n"
    "45678912        1  00:14:10     3      0      0     2    2  █████▌\n"
    "0161456789      1  00:05:00     0      1      0     1    1  ███\n"
    "──────────────────────────────────────────────────────────\n"
    "Total           5  00:51:30     3      6      8    13   15\n"
    "\n"
    "Les options peuvent se trouver à toute place ; un argument qui commence par\n"
    "- et n'est pas l'une d'elles (ni - seul) arrête zentik avant toute lecture.\n"
    "\n"
    "Quand la sortie standard n'est pas un terminal, zentik écrit l'écran final en\n"
    "texte, sans séquence d'échappement ni pause, et n'attend pas la touche Entrée ;\n"
    "sur un terminal qui ne permet pas de placer le curseur (TERM absent, vide ou\n"
    "dumb), il écrit le même texte puis attend la touche Entrée. Avec NO_COLOR non\n"
    "vide, ou sur un terminal de moins de 8 couleurs (selon terminfo), l'écran est\n"
    "sans couleur.\n"
    "\n"
    "Codes de retour : 0 fin normale, 1 erreur dans la configuration ou le journal\n"
    "(message en français, et sur la sortie d'erreur le fichier, la ligne et ce qui\n"
    "y était attendu), 2 erreur sur la ligne de commande ou dans le fichier des\n"
    "noms, défaillance du système ou total hors de la limite de 32 bits (compte\n"
    "rendu sur la sortie d'erreur), 255 interruption par Ctrl-C.\n"
    "\n";

using UsageLine = BoundedString<128>;

// "zentik 1.5" and a line feed.
UsageLine VersionLine() {
  UsageLine line("zentik ");
  line.Append(kProgramVersion);
  line.Append('\n');
  return line;
}

// The usage's last line, which names the version it describes.
UsageLine ManualLine() {
  UsageLine line("Le manuel complet de zentik ");
  line.Append(kProgramVersion);
  line.Append(" : man zentik\n(dans les sources : man -l doc/zentik.1).\n");
  return line;
}

}  // namespace

void WriteUsage(Writer& out) {
  Put(out, kUsage);
  Put(out, ManualLine().View());
  Flush(out);
}

void WriteVersion(Writer& out) {
  Put(out, VersionLine().View());
  Flush(out);
}
