<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>DriveReport</name>
    <message>
        <source>フォルダ %1 がありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 の下にディスクがマウントされていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 にディスクがマウントされていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクが入っていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 行目「%2」</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ドライブの設定ファイル %1 は読めないため、使いませんでした（%2）。
直してから、ポルカノを起動し直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ドライブの設定ファイル %1 の次の行は使えないため、読み飛ばしました。
直してから、ポルカノを起動し直してください。

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用できるドライブがありません。
ドライブの設定ファイル %1 を確かめてから、ポルカノを起動し直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用できるドライブがありません。
ドライブの設定ファイル %1 の次の行を直してから、ポルカノを起動し直してください。

</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DriveTable</name>
    <message>
        <source>「種類:フォルダ」の形で書かれていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ドライブの種類 %1 はありません（fixed か removable です）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fixed の後にフォルダが書かれていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダ %1 が / から始まっていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「文字 = 種類:フォルダ」の形で書かれていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ドライブ名 %1 は A から Z の1文字ではありません</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>0 で除算しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名またはファイル番号が正しくありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>デバイス入出力エラーです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じ名前のファイルが既にあります</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの終わりを越えて読み込もうとしました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名が正しくありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>デバイスが使用できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>書き込みが禁止されているか、アクセスが拒否されました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの準備ができていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>パスまたはファイルにアクセスできません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>パスが見つかりません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの操作中に予期しないエラーが発生しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通常のファイルではないため読み書きできません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>エラーが発生しました（エラー番号 %1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルへのアクセスが許可されていません</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>目次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>戻る</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ポルカノ ヘルプ</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TerminalHelp</name>
    <message>
        <source>使い方: pkn コマンド [オプション] 引数…

ポルカノの端末版です。大きなファイルを分割ファイル NAME.pkn に分けて何枚ものディスクに書き、
またそれを組み立てて元のファイルに戻します。分割ファイルはウィンドウ版のものと同じです。

コマンド:
  split FILE DIR               FILE を DIR のディスクに、ディスクを替えながら分割する
  split FILE DIR --size SIZE   FILE を SIZE byte までの分割ファイルにして DIR/1/, DIR/2/ … に書く
  split … --recovery N         そのあとに回復ディスクを N 枚（1 か 2）作る
  assemble PIECE… [-o OUT] [--force]
                               分割ファイルから元のファイルを組み立てる（-o - で標準出力へ）
  info PIECE… [--json]         分割ファイルのヘッダーの内容を表示する
  verify PIECE… [--json]       分割ファイルがそろっていて壊れていないかを調べる（何も書かない）
  help [COMMAND]               このヘルプ、またはコマンドごとのヘルプを表示する
  --version, -V                版を表示する

-q（--quiet）を付けると split、assemble、verify はエラーと問いだけを出します。
ベルはディスクを聞くときだけ鳴ります。

メッセージと進み具合は標準エラー出力に、info と verify の一覧は標準出力に出ます。進み具合の
バー（％、MB/s、残り時間）は標準エラー出力が端末のときだけ出し、そうでなければディスクごとに
1 行出します。Ctrl-C はウィンドウ版の中断と同じです: 書いている途中の分割ファイル、組み立て
途中のファイルを消して終わります。

終了コード:
  0  終了した
  1  中断した、またはディスクの問いに q（入力の終わり）で答えた
  2  拒否した、または失敗した（そろっていない・壊れた分割ファイル、読み書きのエラーなど）
  3  コマンドラインが正しくない

コマンドごとのくわしい説明は pkn help COMMAND で表示します。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方: pkn split FILE DIR [--recovery N] [--force] [-q]
        pkn split FILE DIR --size SIZE [--recovery N] [--force] [-q]

FILE を分割ファイル NAME.pkn に分けて書きます（NAME は FILE の名前の最初の「.」より前）。
どの分割ファイルも同じ名前で、ヘッダーのディスク番号で区別されます。

DIR がディスクのマウントポイントのとき: いま入っているディスクを 1 枚目にして書き、ディスクが
いっぱいになるたびに
  ディスク #2 をセットしてください [Enter: OK / q: 中断]
と聞きます（ベルが鳴ります）。ディスクを外して（umount）次のディスクを DIR にマウントし、
Enter を押してください。q か入力の終わりで中断します。何もマウントされていなければ、同じ
ディスクをもう一度聞きます。前のディスクのまま Enter を押したときも、もう一度聞きます。
DIR をドライブ名（A:、A:\DATA）で書くと、ドライブ設定ファイルのドライブを使います
（~/.config/porukano/drives.ini、man porukano の「DRIVES」）。
DIR がふつうのディレクトリのとき: そこに書き、いっぱいになったら同じように聞きます（書き
終わった分割ファイルをよそへ移してから Enter を押してください）。

オプション:
  --size SIZE  ディスクを聞かずに、SIZE byte（ヘッダーを含む）までの分割ファイルを
               DIR/1/NAME.pkn、DIR/2/NAME.pkn … に書きます。そのままディスクやディスク
               イメージにコピーできます。DIR がなければ作ります。
               SIZE は byte 数か、K・M・G または KiB・MiB・GiB（×1024、×1024²、
               ×1024³）、KB・MB・GB または kB（×1000、×1000²、×1000³）を付けた数
               で、小数も書けます（1440k、1440KiB、1.2MB、700M、4G）。byte に満たない
               端数は切り捨てます（1.44M は 1509949 byte、1.44MB のフロッピーは 1440k）。
               1024（ヘッダー 512 byte とブロック 1 つ）以上。
  --force      前の分割ファイル（DIR、--size では DIR/1/、DIR/2/ … の同じ名前の
               分割ファイル）があれば、それを消してから分割します（分割ファイルで
               ないファイルは消しません）。付けなければ拒否します。
  -q, --quiet  エラーとディスクの問いのほかは何も出しません。
  --recovery N 最後のディスクのあとに回復ディスクを N 枚（0、1、2）作ります:
                 回復ディスク #1 をセットしてください [Enter: OK / q: 中断]
               回復ディスクには PAR 2.0 形式のファイル NAME.par2 と NAME.volE+01.par2 が
               入り、ディスクが N 枚までなくなったり壊れたりしても元に戻せます。そのため
               どの分割ファイルも回復データの分だけディスクに空きを残します。--size のときは
               回復ファイルを DIR にじかに書きます（par2 verify/repair NAME.par2 がそのまま
               使えます）。

FILE がない・ディレクトリ・空・1TB 以上のとき、DIR がない・書き込めないときは、何も書かずに
終了コード 2 で終わります。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方: pkn assemble PIECE [PIECE …] [-o OUT|-o -] [--force] [-q]

分割ファイルから元のファイルを組み立てます。ファイルの名前は分割ファイルのヘッダーにある
名前です。

PIECE が 1 つのとき: ディスク #1 から順に同じ場所で読み、次のディスクが要るたびに
  ディスク #2 をセットしてください [Enter: OK / q: 中断]
と聞きます。PIECE がディスク #1 ならすぐに読み始めます。続きでないディスク（番号が違う、
他の分割のもの、分割が終わっていないもの）は読まずに、同じディスクをもう一度聞きます。
回復ディスクのある分割なら [Enter: OK / s: ない / q: 中断] と聞き、手元にないディスク
に s と答えると次のディスクへ進みます。最後のディスクのあとに、ないディスクの枚数だけ
回復ディスクを同じ場所で聞き、ないディスクを作り直して検査してから名前を付けます。

PIECE がいくつもあるとき（ディスクからフォルダーにコピーした分割ファイルなど）: 何も聞かずに、
ヘッダーのディスク番号の順に組み立てます。与える順番は問いません。ファイルの名前がそれぞれ
違ってもかまいません。始める前に全部のヘッダーを調べ、ないディスク、同じ番号のディスク、
他の分割のディスク、分割が終わっていないディスク、最終ディスクより後のディスク、前の
ディスクの続きでないディスクがあれば、そのファイルと理由を出して何も書かずに終了コード 2 で
終わります。

回復ファイル（NAME.par2、NAME.vol00+01.par2 …、split --recovery が書くもの）も
PIECE といっしょに与えると、ないディスクや壊れたディスクを回復データから作り直して
から組み立てます。戻せるのは回復ディスクの枚数までで、それより多ければ、そのディスク
を出して何も書かずに終了コード 2 で終わります。

オプション:
  -o OUT    組み立てるファイル。OUT がディレクトリならその中にヘッダーの名前で作ります。
            省略すると、いまのディレクトリにヘッダーの名前で作ります。OUT が
            ディレクトリ、新しい名前、ふつうのファイルのどれでもない（FIFO、デバイス、
            リンクなど）ときは拒否します。
  -o -      組み立てたファイルを標準出力に書きます。始める前の検査は同じです。
            中断・失敗のときは、それまでに書いた分だけの途中で切れた出力になります。
  --force   同じ名前のふつうのファイルがあれば置き換えます（なければ拒否します）。
  -q, --quiet  エラーとディスクの問いのほかは何も出しません。

組み立て中は同じディレクトリの「~名前.pkn-part」に書き、でき上がって検査が済んで
から名前を付け替えます。中断・失敗のときはそれを消すので、前からあった同じ名前の
ファイルはそのまま残ります。でき上がったファイルの更新日時は、ヘッダーにある元の
ファイルの日時になります。
ディスクを聞きながら組み立てるときは、入れ替えるディスクの上には組み立てません
（作りかけのファイルがあるとディスクを取り出せないため、始める前に拒否します）。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方: pkn info PIECE … [--json]

分割ファイルごとに、ヘッダーの内容を数行ずつ標準出力に出します: 元のファイルの名前、サイズ、
日付、属性、ディスク番号、ブロック、最終ディスクかどうか、分割スタンプ、整合性ブロック
（あるか、データと合っているか）。

オプション:
  --json   スクリプト向けに、分割ファイルごとのオブジェクトの配列を JSON で出します。
           日時はタイムゾーンのずれ付き、整合性ブロックの値（integrityMark、
           integrityVersion、dataCrc、fileCrc、headerCrc）は 16 進です。

読めないファイル、分割ファイルでないファイルがあれば、それを知らせて終了コード 2 で終わります。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方: pkn verify PIECE … [--json] [-q]

分割ファイルが 1 組そろっていて壊れていないかを、何も書かずに調べます。ディスクごとに、ある
か、ないか、壊れているか、他の分割のものかを標準出力に出します。全部で何枚かは、最終ディスク
があればわかります。整合性ブロックのある分割ファイルは、データも検査値と比べます。

オプション:
  --json       スクリプト向けに、ディスクごとの状態を JSON で出します。
  -q, --quiet  何も出さず、終了コードだけで知らせます。

回復ファイル（NAME.par2、NAME.vol…par2）もいっしょに与えると、ないディスクや壊れた
ディスクを回復データで戻せるかどうかも出します。

終了コードは、そろっていて全部正常なときだけ 0、それ以外は 2 です。
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TerminalTexts</name>
    <message>
        <source>コマンドを指定してください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>そのようなコマンドはありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 では使えないオプションです: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 には値を指定してください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 は値をとりません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方は pkn --help で表示します</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 には分割ファイルを指定してください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>split には FILE と DIR を指定してください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--recovery は 0、1、2 のどれかにしてください: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--size の値が正しくありません: %1（1440k、100m、65536 など）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--size は %1 byte 以上にしてください（ヘッダー %2 byte とブロック 1 つ）: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pkn (ポルカノ) %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ドライブ %1: がありません: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「\」を含む名前は扱えません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの書込みができません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディレクトリを作れません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディレクトリは分割できません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディレクトリではありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割ファイルの名前のファイルがありますが、分割ファイルではありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前の分割ファイルがあります（消して分割するときは --force）: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前の分割ファイルを消せません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準出力に書けません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-o にはディレクトリ、新しい名前、または（--force で）ふつうのファイルを指定してください: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-o のディレクトリがディレクトリではありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じ名前のディレクトリがあります: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じ名前のファイルが既にあります（置き換えるときは --force）: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作業用のディレクトリが作れません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 がありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最終ディスクがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディレクトリです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データが壊れています（ファイルの大きさが読めません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割ファイルではありません（ヘッダーの番号が合いません: ディスク %1、ブロック %2 - %3、最終 %4、%5 byte）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割ファイルではありません（512 byte のヘッダーがありません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘッダーが他のディスクと合いません（%1、%2 byte）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ブロック番号がファイルに合いません（%1 - %2、ファイルは %3 ブロック）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データが足りません（%1 byte のうち %2 byte）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル全体の検査値が合いません（%1 でなく %2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>他の分割のディスクです（%1 の分割、スタンプ %2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 と同じディスク #%2 です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割が終わっていないディスクです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘッダーが壊れています（ヘッダーの検査値が合いません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データが壊れています（検査値が合いません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>検査値がありません（ディスク #1 にはあります）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最終ディスク #%1 より後のディスクです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最初のブロックが 1 ではありません（%1 から）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 の続きではありません（ブロック %2 からのはずが %3 から）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ファイルに回復データの説明がありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復データから作り直したディスク %1 が元のものと一致しません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 を回復データから作り直しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復データ: 回復ファイルに回復データの説明がありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>回復データ: 回復スライス %n 個、どのディスクも回復データと合っています</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>回復データ: 回復スライス %n 個、ディスク %1 を戻せます</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>回復データ: 回復スライス %n 個、ディスク %1 は戻せません（戻せるのは %n 枚までです）</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>  ファイル名    </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  サイズ        %1 byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  日付          </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  属性          0x%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ディスク      #%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ブロック      </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  最終ディスク  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>はい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  分割スタンプ  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  整合性        </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>なし</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（読めません: %1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 から（分割が終わっていません、最後のブロック %2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - %2（%3 ブロック、ファイルは %4 ブロック）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未確認</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>あり、正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>あり、データと合いません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割ファイルがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  %2 byte  %3  分割スタンプ %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（整合性ブロックなし）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（整合性ブロックは未確認）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>その他  </source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>全部で %n 枚のディスクです</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>最終ディスクがないため、全部で何枚かわかりません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>そろっています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>そろっていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [Enter: OK / q: 中断] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [Enter: OK / s: ない / q: 中断] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 に書込めませんでした（ディスクが入っていないか、空きがありません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 の分割ファイルがないか、続きのディスクではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: ディスク #%2 として組立てに使えません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  %2 byte  %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ％</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>残り </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>残り --:--</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>ディスク #%1 分割準備</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 組立準備</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 分割中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 組立中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 分割終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 組立終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 分割中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 組立中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割準備</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立準備</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 をセットしてください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 をセットしてください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 に回復データが入りきりません
データのディスクと同じ容量の空のディスクをセットしてください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクには回復データがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクは別の分割の回復ディスクです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>この回復ディスクはもう読込みました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスク #%1 のデータが壊れています
別のコピーか、同じディスクをもう一度セットしてください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>ディスク %1 がないか壊れています（回復ディスクで作り直せるのは %n 枚までです）</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>ディスクの書込みができません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクには分割ファイルがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクは選んだファイルの分割ファイルではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクは別の番号のディスクです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクは別の分割のディスクです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクの分割ファイルは書込みが終わっていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このディスクは前のディスクの続きではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスク #%1 のデータが壊れています
別のコピーか、同じディスクをもう一度セットしてください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの分割を終了しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの組立てを終了しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの分割を中断しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの組立てを中断しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（出力は途中で切れています）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割ファイルが元のファイルと同じ名前のため分割できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1TB以上のファイルは分割できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空のファイルは分割できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクが小さすぎて回復ディスクを作れません（回復データの空きが残りません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名が正しくないため組立てできません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>組立てるファイルが分割ファイルと同じ名前のため組立てできません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>組立てたファイルが元のファイルと一致しません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>組立てるファイルを、ディスクを入れ替えるドライブには作れません
（作りかけのファイルがあるとディスクを取り出せません）
別のドライブかディレクトリに組立ててください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルを読込むことができません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>他のアプリケーションでファイルが占有されています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの容量不足です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割中に元のファイルが変更されたため、分割を中止しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクが替わっていません（ディスク #%1 のままです）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WinHelp</name>
    <message>
        <source>ヘルプファイル %1 が見つかりません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプファイル %1 を読込むことができません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプファイル %1 の内容を表示できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプファイルが指定されていません。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>DISK %1(最終)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISK %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分解</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>組立</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル分割の設定を行います</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル組立の設定を行います</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの分割・組立てを実行します</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルの分割・組立てを中止します</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オンラインヘルプを表示します</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割ファイルの大きさを選びます（分解のとき）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスクの枚数を選びます（分解のとき）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ポルカノを終了します</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプメッセージ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 ％</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 ％</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割サイズ：ディスクいっぱい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割サイズ：1.44MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割サイズ：4GB－1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割サイズ：指定…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割サイズ：%1 byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割サイズ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分割ファイルの大きさ（byte、1440k・100m・2g も可）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回復ディスクなし</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>回復ディスク %n 枚</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>ディスク #%1 なしで続けますか？
ディスク #%1 は最後に回復ディスクから作り直します
（いいえ: もう一度セットします&#x3000;キャンセル: 組立てを中断します）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名を指定してください</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>予期しないエラーが発生しました（%1）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
