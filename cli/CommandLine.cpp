#include "cli/CommandLine.h"

#include <QMap>
#include <QRegularExpression>

#include <limits>

namespace porukano::cli {

namespace {

// The options each command takes.
const QMap<QString, QStringList>& Options() {
    static const QMap<QString, QStringList> options{
        {QStringLiteral("split"),
         {QStringLiteral("--size"), QStringLiteral("--recovery"), QStringLiteral("--force"),
          QStringLiteral("-q")}},
        {QStringLiteral("assemble"),
         {QStringLiteral("-o"), QStringLiteral("--force"), QStringLiteral("-q")}},
        {QStringLiteral("info"), {QStringLiteral("--json")}},
        {QStringLiteral("verify"), {QStringLiteral("--json"), QStringLiteral("-q")}},
        {QStringLiteral("help"), {}},
    };
    return options;
}

}  // namespace

std::variant<CommandLine, QString> ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    if (arguments.isEmpty()) {
        return QStringLiteral("コマンドを指定してください");
    }
    line.command = arguments.front();
    if (line.command == QLatin1String("--help") || line.command == QLatin1String("-h")) {
        line.command = QStringLiteral("help");
    }
    if (line.command == QLatin1String("--version") || line.command == QLatin1String("-V")) {
        line.version = true;
        return line;
    }
    if (!Options().contains(line.command)) {
        return QStringLiteral("そのようなコマンドはありません: %1").arg(line.command);
    }
    const QStringList& allowed = Options()[line.command];
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (optionsEnd || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            line.operands << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
            continue;
        }
        // "--size=1440k" as well as "--size 1440k".
        std::optional<QString> value;
        if (const qsizetype equals = argument.indexOf(QLatin1Char('='));
            argument.startsWith(QLatin1String("--")) && equals > 0) {
            value = argument.mid(equals + 1);
            argument.truncate(equals);
        }
        if (argument == QLatin1String("--quiet")) {
            argument = QStringLiteral("-q");
        }
        if (!allowed.contains(argument)) {
            return QStringLiteral("%1 では使えないオプションです: %2").arg(line.command, argument);
        }
        const bool takesValue = argument == QLatin1String("--size") ||
                                argument == QLatin1String("-o") ||
                                argument == QLatin1String("--recovery");
        if (takesValue && !value) {
            if (i + 1 >= arguments.size()) {
                return QStringLiteral("%1 には値を指定してください").arg(argument);
            }
            value = arguments[++i];
        } else if (!takesValue && value) {
            return QStringLiteral("%1 は値をとりません").arg(argument);
        }
        if (argument == QLatin1String("--size")) {
            line.size = value;
        } else if (argument == QLatin1String("--recovery")) {
            line.recovery = value;
        } else if (argument == QLatin1String("-o")) {
            line.output = value;
        } else if (argument == QLatin1String("--force")) {
            line.force = true;
        } else if (argument == QLatin1String("--json")) {
            line.json = true;
        } else if (argument == QLatin1String("-q")) {
            line.quiet = true;
        }
    }
    return line;
}

std::optional<qint64> ParseSize(const QString& text) {
    // Digits, a fraction perhaps, and a unit: "1440k", "1.44M", "1.2MB", "1440KiB", "700M".
    static const QRegularExpression form(
        QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:([kKmMgG])(iB|B)?)?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    qint64 unit = 1;
    if (match.hasCaptured(3)) {
        const int power = QStringLiteral("kmg").indexOf(match.captured(3).toLower()) + 1;
        // "KB", "kB", "MB", "GB" are decimal; "K", "KiB" … binary.
        const qint64 base = match.captured(4) == QLatin1String("B") ? 1000 : 1024;
        for (int i = 0; i < power; ++i) {
            unit *= base;
        }
    }
    // The whole part and the fraction, each times the unit, in whole numbers: no floating point
    // rounding makes 1.2MB a byte short.
    // Nine digits of a fraction are finer than a byte of any unit, and keep the product below
    // 2⁶³.
    const QString fraction = match.captured(2).left(9);
    bool ok = false;
    const qint64 whole = match.captured(1).toLongLong(&ok);
    if (!ok || whole > std::numeric_limits<qint64>::max() / unit) {
        return std::nullopt;
    }
    qint64 bytes = whole * unit;
    if (!fraction.isEmpty()) {
        qint64 scale = 1;
        for (qsizetype i = 0; i < fraction.size(); ++i) {
            scale *= 10;
        }
        const qint64 part = fraction.toLongLong() * unit / scale;
        if (bytes > std::numeric_limits<qint64>::max() - part) {
            return std::nullopt;
        }
        bytes += part;
    }
    return bytes;
}

QString HelpText(const QString& command) {
    if (command.isEmpty() || command == QLatin1String("help")) {
        return QStringLiteral(
            "使い方: pkn コマンド [オプション] 引数…\n"
            "\n"
            "ポルカノの端末版です。大きなファイルを分割ファイル NAME.pkn "
            "に分けて何枚ものディスクに書き、\n"
            "またそれを組み立てて元のファイルに戻します。分割ファイルはウィンドウ版のものと同じです"
            "。\n"
            "\n"
            "コマンド:\n"
            "  split FILE DIR               FILE を DIR "
            "のディスクに、ディスクを替えながら分割する\n"
            "  split FILE DIR --size SIZE   FILE を SIZE byte までの分割ファイルにして DIR/1/, "
            "DIR/2/ … に書く\n"
            "  split … --recovery N         そのあとに回復ディスクを N 枚（1 か 2）作る\n"
            "  assemble PIECE… [-o OUT] [--force]\n"
            "                               分割ファイルから元のファイルを組み立てる（-o - "
            "で標準出力へ）\n"
            "  info PIECE… [--json]         分割ファイルのヘッダーの内容を表示する\n"
            "  verify PIECE… [--json]       "
            "分割ファイルがそろっていて壊れていないかを調べる（何も書かない）\n"
            "  help [COMMAND]               このヘルプ、またはコマンドごとのヘルプを表示する\n"
            "  --version, -V                版を表示する\n"
            "\n"
            "-q（--quiet）を付けると split、assemble、verify "
            "はエラーと問いだけを出します。\n"
            "ベルはディスクを聞くときだけ鳴ります。\n"
            "\n"
            "メッセージと進み具合は標準エラー出力に、info と verify "
            "の一覧は標準出力に出ます。進み具合の\n"
            "バー（％、MB/"
            "s、残り時間）は標準エラー出力が端末のときだけ出し、そうでなければディスクごとに\n"
            "1 行出します。Ctrl-C はウィンドウ版の中断と同じです: "
            "書いている途中の分割ファイル、組み立て\n"
            "途中のファイルを消して終わります。\n"
            "\n"
            "終了コード:\n"
            "  0  終了した\n"
            "  1  中断した、またはディスクの問いに q（入力の終わり）で答えた\n"
            "  2  "
            "拒否した、または失敗した（そろっていない・壊れた分割ファイル、読み書きのエラーなど）\n"
            "  3  コマンドラインが正しくない\n"
            "\n"
            "コマンドごとのくわしい説明は pkn help COMMAND で表示します。\n");
    }
    if (command == QLatin1String("split")) {
        return QStringLiteral(
            "使い方: pkn split FILE DIR [--recovery N] [--force] [-q]\n"
            "        pkn split FILE DIR --size SIZE [--recovery N] [--force] [-q]\n"
            "\n"
            "FILE を分割ファイル NAME.pkn に分けて書きます（NAME は FILE "
            "の名前の最初の「.」より前）。\n"
            "どの分割ファイルも同じ名前で、ヘッダーのディスク番号で区別されます。\n"
            "\n"
            "DIR がディスクのマウントポイントのとき: いま入っているディスクを 1 "
            "枚目にして書き、ディスクが\n"
            "いっぱいになるたびに\n"
            "  ディスク #2 をセットしてください [Enter: OK / q: 中断]\n"
            "と聞きます（ベルが鳴ります）。ディスクを外して（umount）次のディスクを DIR "
            "にマウントし、\n"
            "Enter を押してください。q "
            "か入力の終わりで中断します。何もマウントされていなければ、同じ\n"
            "ディスクをもう一度聞きます。前のディスクのまま Enter "
            "を押したときも、もう一度聞きます。\n"
            "DIR をドライブ名（A:、A:\\DATA）で書くと、ドライブ設定ファイルのドライブを使います\n"
            "（~/.config/porukano/drives.ini、man porukano の「DRIVES」）。\n"
            "DIR がふつうのディレクトリのとき: "
            "そこに書き、いっぱいになったら同じように聞きます（書き\n"
            "終わった分割ファイルをよそへ移してから Enter を押してください）。\n"
            "\n"
            "オプション:\n"
            "  --size SIZE  ディスクを聞かずに、SIZE byte（ヘッダーを含む）までの分割ファイルを\n"
            "               DIR/1/NAME.pkn、DIR/2/NAME.pkn … "
            "に書きます。そのままディスクやディスク\n"
            "               イメージにコピーできます。DIR がなければ作ります。\n"
            "               SIZE は byte 数か、K・M・G または KiB・MiB・GiB（×1024、×1024²、\n"
            "               ×1024³）、KB・MB・GB または kB（×1000、×1000²、×1000³）を付けた数\n"
            "               で、小数も書けます（1440k、1440KiB、1.2MB、700M、4G）。byte "
            "に満たない\n"
            "               端数は切り捨てます（1.44M は 1509949 byte、1.44MB の"
            "フロッピーは 1440k）。\n"
            "               1024（ヘッダー 512 byte とブロック 1 つ）以上。\n"
            "  --force      前の分割ファイル（DIR、--size では DIR/1/、DIR/2/ … の同じ名前の\n"
            "               分割ファイル）があれば、それを消してから分割します（分割ファイルで\n"
            "               ないファイルは消しません）。付けなければ拒否します。\n"
            "  -q, --quiet  エラーとディスクの問いのほかは何も出しません。\n"
            "  --recovery N 最後のディスクのあとに回復ディスクを N 枚（0、1、2）作ります:\n"
            "                 回復ディスク #1 をセットしてください [Enter: OK / q: 中断]\n"
            "               回復ディスクには PAR 2.0 形式のファイル NAME.par2 と NAME.volE+01.par2 "
            "が\n"
            "               入り、ディスクが N 枚までなくなったり壊れたりしても元に戻せます。"
            "そのため\n"
            "               どの分割ファイルも回復データの分だけディスクに空きを残します。"
            "--size のときは\n"
            "               回復ファイルを DIR にじかに書きます（par2 verify/repair NAME.par2 "
            "がそのまま\n"
            "               使えます）。\n"
            "\n"
            "FILE がない・ディレクトリ・空・1TB 以上のとき、DIR "
            "がない・書き込めないときは、何も書かずに\n"
            "終了コード 2 で終わります。\n");
    }
    if (command == QLatin1String("assemble")) {
        return QStringLiteral(
            "使い方: pkn assemble PIECE [PIECE …] [-o OUT|-o -] [--force] [-q]\n"
            "\n"
            "分割ファイルから元のファイルを組み立てます。ファイルの名前は分割ファイルのヘッダーにあ"
            "る\n"
            "名前です。\n"
            "\n"
            "PIECE が 1 つのとき: ディスク #1 から順に同じ場所で読み、次のディスクが要るたびに\n"
            "  ディスク #2 をセットしてください [Enter: OK / q: 中断]\n"
            "と聞きます。PIECE がディスク #1 "
            "ならすぐに読み始めます。続きでないディスク（番号が違う、\n"
            "他の分割のもの、分割が終わっていないもの）は読まずに、同じディスクをもう一度聞きます。"
            "\n"
            "\n"
            "PIECE がいくつもあるとき（ディスクからフォルダーにコピーした分割ファイルなど）: "
            "何も聞かずに、\n"
            "ヘッダーのディスク番号の順に組み立てます。与える順番は問いません。ファイルの名前がそれ"
            "ぞれ\n"
            "違ってもかまいません。始める前に全部のヘッダーを調べ、ないディスク、同じ番号のディスク"
            "、\n"
            "他の分割のディスク、分割が終わっていないディスク、最終ディスクより後のディスク、前の\n"
            "ディスクの続きでないディスクがあれば、そのファイルと理由を出して何も書かずに終了コード"
            " 2 で\n"
            "終わります。\n"
            "\n"
            "回復ファイル（NAME.par2、NAME.vol00+01.par2 …、split --recovery が書くもの）も\n"
            "PIECE といっしょに与えると、ないディスクや壊れたディスクを回復データから作り直して\n"
            "から組み立てます。戻せるのは回復ディスクの枚数までで、それより多ければ、そのディスク\n"
            "を出して何も書かずに終了コード 2 で終わります。\n"
            "\n"
            "オプション:\n"
            "  -o OUT    組み立てるファイル。OUT "
            "がディレクトリならその中にヘッダーの名前で作ります。\n"
            "            省略すると、いまのディレクトリにヘッダーの名前で作ります。OUT が\n"
            "            "
            "ディレクトリ、新しい名前、ふつうのファイルのどれでもない（FIFO、デバイス、\n"
            "            リンクなど）ときは拒否します。\n"
            "  -o -      組み立てたファイルを標準出力に書きます。始める前の検査は同じです。\n"
            "            中断・失敗のときは、それまでに書いた分だけの途中で切れた出力になります。\n"
            "  --force   同じ名前のふつうのファイルがあれば置き換えます（なければ拒否します）。\n"
            "  -q, --quiet  エラーとディスクの問いのほかは何も出しません。\n"
            "\n"
            "組み立て中は同じディレクトリの「~名前.pkn-part」に書き、でき上がって検査が済んで\n"
            "から名前を付け替えます。中断・失敗のときはそれを消すので、前からあった同じ名前の\n"
            "ファイルはそのまま残ります。でき上がったファイルの更新日時は、ヘッダーにある元の\n"
            "ファイルの日時になります。\n"
            "ディスクを聞きながら組み立てるときは、入れ替えるディスクの上には組み立てません\n"
            "（作りかけのファイルがあるとディスクを取り出せないため、始める前に拒否します）。\n");
    }
    if (command == QLatin1String("info")) {
        return QStringLiteral(
            "使い方: pkn info PIECE … [--json]\n"
            "\n"
            "分割ファイルごとに、ヘッダーの内容を数行ずつ標準出力に出します: "
            "元のファイルの名前、サイズ、\n"
            "日付、属性、ディスク番号、ブロック、最終ディスクかどうか、分割スタンプ、整合性ブロック"
            "\n"
            "（あるか、データと合っているか）。\n"
            "\n"
            "オプション:\n"
            "  --json   スクリプト向けに、分割ファイルごとのオブジェクトの配列を JSON "
            "で出します。\n"
            "           日時はタイムゾーンのずれ付き、整合性ブロックの値（integrityMark、\n"
            "           integrityVersion、dataCrc、fileCrc、headerCrc）は 16 進です。\n"
            "\n"
            "読めないファイル、分割ファイルでないファイルがあれば、それを知らせて終了コード 2 "
            "で終わります。\n");
    }
    if (command == QLatin1String("verify")) {
        return QStringLiteral(
            "使い方: pkn verify PIECE … [--json] [-q]\n"
            "\n"
            "分割ファイルが 1 "
            "組そろっていて壊れていないかを、何も書かずに調べます。ディスクごとに、ある\n"
            "か、ないか、壊れているか、他の分割のものかを標準出力に出します。全部で何枚かは、最終デ"
            "ィスク\n"
            "があればわかります。整合性ブロックのある分割ファイルは、データも検査値と比べます。\n"
            "\n"
            "オプション:\n"
            "  --json       スクリプト向けに、ディスクごとの状態を JSON で出します。\n"
            "  -q, --quiet  何も出さず、終了コードだけで知らせます。\n"
            "\n"
            "回復ファイル（NAME.par2、NAME.vol…par2）もいっしょに与えると、ないディスクや壊れた\n"
            "ディスクを回復データで戻せるかどうかも出します。\n"
            "\n"
            "終了コードは、そろっていて全部正常なときだけ 0、それ以外は 2 です。\n");
    }
    return {};
}

}  // namespace porukano::cli
