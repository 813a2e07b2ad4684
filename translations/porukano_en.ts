<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>DriveReport</name>
    <message>
        <source>フォルダ %1 がありません</source>
        <translation>The folder %1 does not exist</translation>
    </message>
    <message>
        <source>%1 の下にディスクがマウントされていません</source>
        <translation>No disk is mounted under %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 にディスクがマウントされていません</source>
        <translation>No disk is mounted at %1</translation>
    </message>
    <message>
        <source>ディスクが入っていません</source>
        <translation>There is no disk in the drive</translation>
    </message>
    <message>
        <source>%1 行目「%2」</source>
        <translation>Line %1 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>ドライブの設定ファイル %1 は読めないため、使いませんでした（%2）。
直してから、ポルカノを起動し直してください。</source>
        <translation>The drive settings file %1 could not be read and was not used (%2).
Correct it, then start Porukano again.</translation>
    </message>
    <message>
        <source>ドライブの設定ファイル %1 の次の行は使えないため、読み飛ばしました。
直してから、ポルカノを起動し直してください。

</source>
        <translation>These lines of the drive settings file %1 could not be used and were skipped.
Correct them, then start Porukano again.

</translation>
    </message>
    <message>
        <source>使用できるドライブがありません。
ドライブの設定ファイル %1 を確かめてから、ポルカノを起動し直してください。</source>
        <translation>No drive can be used.
Check the drive settings file %1, then start Porukano again.</translation>
    </message>
    <message>
        <source>使用できるドライブがありません。
ドライブの設定ファイル %1 の次の行を直してから、ポルカノを起動し直してください。

</source>
        <translation>No drive can be used.
Correct these lines of the drive settings file %1, then start Porukano again.

</translation>
    </message>
</context>
<context>
    <name>DriveTable</name>
    <message>
        <source>「種類:フォルダ」の形で書かれていません</source>
        <translation>Not written as &quot;kind:folder&quot;</translation>
    </message>
    <message>
        <source>ドライブの種類 %1 はありません（fixed か removable です）</source>
        <translation>There is no drive kind %1 (it is fixed or removable)</translation>
    </message>
    <message>
        <source>fixed の後にフォルダが書かれていません</source>
        <translation>No folder after fixed</translation>
    </message>
    <message>
        <source>フォルダ %1 が / から始まっていません</source>
        <translation>The folder %1 does not start with /</translation>
    </message>
    <message>
        <source>「文字 = 種類:フォルダ」の形で書かれていません</source>
        <translation>Not written as &quot;letter = kind:folder&quot;</translation>
    </message>
    <message>
        <source>ドライブ名 %1 は A から Z の1文字ではありません</source>
        <translation>The drive name %1 is not one letter from A to Z</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>0 で除算しました</source>
        <translation>Division by zero</translation>
    </message>
    <message>
        <source>ファイル名またはファイル番号が正しくありません</source>
        <translation>Bad file name or number</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>デバイス入出力エラーです</source>
        <translation>Device I/O error</translation>
    </message>
    <message>
        <source>同じ名前のファイルが既にあります</source>
        <translation>A file of that name already exists</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>ファイルの終わりを越えて読み込もうとしました</source>
        <translation>Input past end of file</translation>
    </message>
    <message>
        <source>ファイル名が正しくありません</source>
        <translation>Bad file name</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>Too many files open</translation>
    </message>
    <message>
        <source>デバイスが使用できません</source>
        <translation>Device unavailable</translation>
    </message>
    <message>
        <source>書き込みが禁止されているか、アクセスが拒否されました</source>
        <translation>The disk is write-protected, or access was denied</translation>
    </message>
    <message>
        <source>ディスクの準備ができていません</source>
        <translation>Disk not ready</translation>
    </message>
    <message>
        <source>パスまたはファイルにアクセスできません</source>
        <translation>Path/file access error</translation>
    </message>
    <message>
        <source>パスが見つかりません</source>
        <translation>Path not found</translation>
    </message>
    <message>
        <source>ファイルの操作中に予期しないエラーが発生しました</source>
        <translation>An unexpected error occurred while handling a file</translation>
    </message>
    <message>
        <source>通常のファイルではないため読み書きできません</source>
        <translation>Not a regular file, so it is neither read nor written</translation>
    </message>
    <message>
        <source>エラーが発生しました（エラー番号 %1）</source>
        <translation>An error occurred (error number %1)</translation>
    </message>
    <message>
        <source>ファイルへのアクセスが許可されていません</source>
        <translation>Access to the file is not permitted</translation>
    </message>
    <message>
        <source>書込み先のパイプが閉じられました（読む側が読込みをやめました）</source>
        <translation>The pipe being written to was closed (its reader stopped reading)</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>目次</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>ポルカノ ヘルプ</source>
        <translation>Porukano Help</translation>
    </message>
</context>
<context>
    <name>RecoveryNote</name>
    <message>
        <source>ポルカノの回復ディスク #%1（回復ディスクは全 %2 枚）

このディスクは、ファイル「%3」（%4 byte）を %5 枚のディスクに分割した組の回復ディスクです。分割スタンプは %6 です。
入っているファイル: %7（組の説明）と %8（回復データ）。
組のディスクのうち %2 枚までがなくなったり壊れたりしても、元のファイルを作り直せます。

使い方:
- ポルカノのウィンドウ: 組立てモードで組み立て、手元にないディスクを求められたら「ディスクがない」を押します。最後に回復ディスクを求められたら、このディスクを入れて OK を押します。
- 端末: pkn assemble に分割ファイルといっしょに %7 と %8 を与えます。
- par2: 各ディスクの分割ファイルを番号のフォルダ（1/、2/ …）にコピーし、このディスクのファイルをそのフォルダの並びに置いて、par2 repair %7 を実行します。
</source>
        <translation>Porukano recovery disk #%1 (%2 recovery disks in all)

This disk is a recovery disk of the set of %5 disks that the file &quot;%3&quot; (%4 bytes) was split onto. The split stamp is %6.
Files on it: %7 (the description of the set) and %8 (the recovery data).
With it, up to %2 disks of the set that are lost or damaged can be made again, and the file rebuilt.

How to use it:
- Porukano&apos;s window: assemble in assemble mode; when a disk you do not have is asked for, press &quot;Not at hand&quot;. When the recovery disk is asked for at the end, insert this disk and press OK.
- Terminal: give %7 and %8 to pkn assemble together with the piece files.
- par2: copy each disk&apos;s piece file into a folder named by its number (1/, 2/ ...), put this disk&apos;s files beside those folders, and run par2 repair %7.
</translation>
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

-q（--quiet）を付けると split、assemble、verify、info はエラーと問いだけを出します。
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
  4  verify: そろっていないか壊れているが、与えた回復ファイルで戻せる
  141  assemble -o -: 標準出力を読む側が途中で読込みをやめた

コマンドごとのくわしい説明は pkn help COMMAND で表示します。
</source>
        <translation>Usage: pkn COMMAND [OPTION]... ARGUMENT...

The terminal version of Porukano. It splits a large file into piece files NAME.pkn written
across several disks, and assembles them back into the original file. The piece files are the
same as the window version&apos;s.

Commands:
  split FILE DIR               split FILE onto the disks at DIR, asking for each new disk
  split FILE DIR --size SIZE   split FILE into pieces of at most SIZE bytes in DIR/1/, DIR/2/ ...
  split ... --recovery N       then write N recovery disks (1 or 2)
  assemble PIECE... [-o OUT] [--force]
                               assemble the original file from its pieces (-o - for standard
                               output)
  info PIECE... [--json]       show what the headers of piece files hold
  verify PIECE... [--json]     check that the pieces are all there and sound (writes nothing)
  help [COMMAND]               show this help, or the help of one command
  --version, -V                show the version

With -q (--quiet), split, assemble, verify and info print only errors and questions.
The bell rings only when a disk is asked for.

Messages and progress go to standard error; the listings of info and verify go to standard
output. The progress bar (%, MB/s, time left) is drawn only when standard error is a terminal;
otherwise one line is printed per disk. Ctrl-C stops as the window version&apos;s Stop does: the
piece file being written, or the file being assembled, is removed before pkn ends.

Exit status:
  0  finished
  1  stopped, or a disk question was answered with q (or end of input)
  2  refused or failed (an incomplete or damaged set of pieces, a read or write error ...)
  3  the command line is wrong
  4  verify: not complete or damaged, but the recovery files given restore it
  141  assemble -o -: the program reading standard output stopped reading before the end

Run pkn help COMMAND for the details of each command.
</translation>
    </message>
    <message>
        <source>使い方: pkn info PIECE … [--json] [-q]

分割ファイルごとに、ヘッダーの内容を数行ずつ標準出力に出します: 元のファイルの名前、サイズ、
日付、属性、ディスク番号、ブロック、最終ディスクかどうか、分割スタンプ、整合性ブロック
（あるか、データと合っているか）。

オプション:
  --json   スクリプト向けに、分割ファイルごとのオブジェクトの配列を JSON で出します。
           日時はタイムゾーンのずれ付き、整合性ブロックの値（integrityMark、
           integrityVersion、dataCrc、fileCrc、headerCrc）は 16 進です。
  -q, --quiet  読めないファイル、分割ファイルでないファイルだけを知らせます。

読めないファイル、分割ファイルでないファイルがあれば、それを知らせて終了コード 2 で終わります。
</source>
        <translation>Usage: pkn info PIECE ... [--json] [-q]

Prints a few lines for each piece file&apos;s header to standard output: the original file&apos;s name,
size, date, attributes, the disk number, the blocks, whether it is the last disk, the split
stamp and the integrity block (whether there is one, and whether it matches the data).

Options:
  --json   For scripts: prints a JSON array of one object per piece file. Times carry their
           time zone offset; the values of the integrity block (integrityMark,
           integrityVersion, dataCrc, fileCrc, headerCrc) are in hexadecimal.
  -q, --quiet  Reports only the files that cannot be read or are no piece files.

When a file cannot be read or is no piece file, pkn says so and ends with exit status 2.
</translation>
    </message>
    <message>
        <source>使い方: pkn verify PIECE … [--json] [-q]

分割ファイルが 1 組そろっていて壊れていないかを、何も書かずに調べます。ディスクごとに、ある
か、ないか、壊れているか、他の分割のものかを標準出力に出します。全部で何枚かは、最終ディスク
があればわかります。整合性ブロックのある分割ファイルは、データも検査値と比べます。

オプション:
  --json       スクリプト向けに、ディスクごとの状態を JSON で出します。
  -q, --quiet  ないディスク、壊れたディスク、他の分割のディスクと、回復ファイルで
               戻せるかどうかだけを出します。そろっていれば何も出しません。

回復ファイル（NAME.par2、NAME.vol…par2）もいっしょに与えると、ないディスクや壊れた
ディスクを回復データで戻せるかどうかも出します。

終了コードは、そろっていて全部正常なときは 0、そろっていないか壊れているが、
いっしょに与えた回復ファイルで戻せるときは 4、それ以外は 2 です。
</source>
        <translation>Usage: pkn verify PIECE ... [--json] [-q]

Checks, writing nothing, that a set of piece files is complete and sound. For each disk it
prints to standard output whether it is there, missing, damaged or of another split. The number
of disks is known when the last disk is there. For piece files with an integrity block, the data
are compared with the checksums too.

Options:
  --json       For scripts: prints the state of each disk as JSON.
  -q, --quiet  Prints only the disks that are missing, damaged or of another split, and
               whether the recovery files restore them; nothing for a complete set.

When recovery files (NAME.par2, NAME.vol...par2) are given too, pkn also says whether the
missing or damaged disks can be restored from the recovery data.

The exit status is 0 when the set is complete and every disk is sound, 4 when it is not
complete or damaged but the recovery files given with it restore it, and 2 otherwise.
</translation>
    </message>
    <message>
        <source>使い方: pkn assemble PIECE [PIECE …] [-o OUT|-o -] [--force] [--eject] [-q]

分割ファイルから元のファイルを組み立てます。ファイルの名前は分割ファイルのヘッダーにある
名前です。

PIECE が 1 つのとき: ディスク #1 から順に同じ場所で読み、次のディスクが要るたびに
  ディスク #2 をセットしてください [Enter: OK / q: 中断]
と聞きます。PIECE がディスク #1 ならすぐに読み始めます。続きでないディスク（番号が違う、
他の分割のもの、分割が終わっていないもの）は読まずに、同じディスクをもう一度聞きます。
回復ディスクのある分割なら [Enter: OK / s: ない / q: 中断] と聞き、手元にないディスク
に s と答えると次のディスクへ進みます。最後のディスクのあとに、ないディスクの枚数だけ
回復ディスクを同じ場所で聞き、ないディスクを作り直して検査してから名前を付けます。
組にないディスクは聞きません。次のディスクがあるかわからないときは、s のあとに
回復ディスクを聞いて組の枚数を確かめます（ないのが最後のディスクなら、そのまま
作り直します）。
リムーバブルディスクは split と同じように、差し込んだものを使います。どのディスクから
読むかは 1 行目に出します。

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
            標準出力が端末なら、--force を付けないかぎり拒否します。
            中断・失敗のときは、それまでに書いた分だけの途中で切れた出力になります。
  --force   同じ名前のふつうのファイルがあれば置き換えます（なければ拒否します）。
  --eject   読み終わったディスクをそのつど安全に取り出せるようにします（split と同じ）。
  -q, --quiet  エラーとディスクの問いのほかは何も出しません。

組み立て中は同じディレクトリの「~名前.pkn-part」に書き、でき上がって検査が済んで
から名前を付け替えます。中断・失敗のときはそれを消すので、前からあった同じ名前の
ファイルはそのまま残ります。でき上がったファイルの更新日時は、ヘッダーにある元の
ファイルの日時になります。
ディスクを聞きながら組み立てるときは、入れ替えるディスクの上には組み立てません
（作りかけのファイルがあるとディスクを取り出せないため、始める前に拒否します）。
</source>
        <translation>Usage: pkn assemble PIECE [PIECE ...] [-o OUT|-o -] [--force] [--eject] [-q]

Assembles the original file from its piece files. The file gets the name in the piece files&apos;
headers.

With one PIECE: pkn reads disk #1 onwards at the same place, asking each time the next disk is
needed
  Insert disk #2 [Enter: OK / q: stop]
When PIECE is disk #1, reading starts at once. A disk that does not continue the set (another
number, another split, a split that did not finish) is not read; the same disk is asked for
again.
For a set with recovery disks the question is [Enter: OK / s: missing / q: stop]; answering s
for a disk you do not have goes on to the next disk. After the last disk, pkn asks at the same
place for as many recovery disks as disks are missing, rebuilds the missing disks, checks the
file and only then gives it its name.
No disk past the set&apos;s end is asked for: when it is not known whether a next disk exists, pkn
asks for a recovery disk right after s, to learn the set&apos;s count (when the disk missing was the
last, the rebuild goes on from it).
A removable disk is the one put in, as for split. The first line says which disk pkn reads from.

With several PIECEs (piece files copied from the disks to a folder, say): pkn asks nothing and
assembles them in the order of the disk numbers in their headers, whatever order they are given
in, whatever their names. All headers are checked first: a missing disk, two disks of the same
number, a disk of another split, a split that did not finish, a disk after the last disk, or a
disk that does not continue the one before is reported with its file and reason, and pkn ends
with exit status 2 having written nothing.

When recovery files (NAME.par2, NAME.vol00+01.par2 ..., as split --recovery writes them) are
given beside the PIECEs, missing or damaged disks are rebuilt from the recovery data before the
file is assembled. Only as many disks as there are recovery disks can be rebuilt; with more,
pkn names those disks and ends with exit status 2 having written nothing.

Options:
  -o OUT    The file to assemble. When OUT is a directory, the file is made in it under the
            name in the headers. Without -o, it is made in the current directory under that
            name. pkn refuses an OUT that is not a directory, a new name or a regular file
            (a FIFO, a device, a link ...).
  -o -      Writes the assembled file to standard output, after the same checks.
            Refused when standard output is a terminal, unless --force is given.
            When stopped or failed, the output is cut short after what was written so far.
  --force   Replaces a regular file of the same name (without it pkn refuses).
  --eject   Makes each disk read safe to take out, as split does.
  -q, --quiet  Prints nothing but errors and disk questions.

While assembling, pkn writes &quot;~NAME.pkn-part&quot; in the same directory and renames it only when it
is whole and checked. When stopped or failed, it removes that file, so an earlier file of the
same name stays as it was. The assembled file gets the modification time of the original file,
kept in the header.
When assembling with disk questions, pkn does not assemble onto the disks being swapped (a
half-made file there would keep the disk from being ejected; pkn refuses before starting).
</translation>
    </message>
    <message>
        <source>使い方: pkn split FILE DIR [--recovery N] [--force] [--eject] [-q]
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
リムーバブルディスク（USB メモリーなど）は、差し込んだものを使います: 問いの間に
差し込んだディスクは Enter を待たずに使い（デスクトップがマウントしていなければ
マウントします）、この分割で書き終わったディスクは次のディスクにしません。
どのディスクか分からない（何枚も差してある）ときは、ラベルを出して聞くか拒否します:
  pkn: リムーバブルディスクが 2 枚あります: ARCHIVE, STICK_A
問いにはディスクのラベルかパスも入力できます。どのディスクに書くかは 1 行目に出します。
DIR がふつうのディレクトリのとき: そこに書き、いっぱいになったら同じように聞きます（書き
終わった分割ファイルをよそへ移してから Enter を押してください）。

オプション:
  --size SIZE  ディスクを聞かずに、SIZE byte（ヘッダーを含む）までの分割ファイルを
               DIR/1/NAME.pkn、DIR/2/NAME.pkn … に書きます。そのままディスクやディスク
               イメージにコピーできます。DIR がなければ作ります。
               SIZE は byte 数か、K・M・G または KiB・MiB・GiB（×1024、×1024²、
               ×1024³）、KB・MB・GB または kB（×1000、×1000²、×1000³）を付けた数
               で、小数も書けます（1440k、1440KiB、1.2MB、700M、4G）。byte に満たない
               端数は切り捨てます。floppy、1.44M、1.44MB は 1.44MB のフロッピー
               （FAT12）にちょうど入る 1457664 byte で、ウィンドウ版の「1.44MB」と同じです
               （1440k は 1474560 byte で、フロッピーには入りません）。
               1024（ヘッダー 512 byte とブロック 1 つ）以上。
  --force      前の分割ファイル（DIR、--size では DIR/1/、DIR/2/ … の同じ名前の
               分割ファイル）があれば、それを消してから分割します（分割ファイルで
               ないファイルは消しません）。付けなければ拒否します。
  --eject      書き終わったディスクをそのつど安全に取り出せるようにします（アンマウント
               して電源を切ります）。次の問いは
                 ディスク #1 を取り出して、ディスク #2 をセットしてください
               になります。使用中で取り外せないときは、その理由を出します。
  -q, --quiet  エラーとディスクの問いのほかは何も出しません。
  --recovery N 最後のディスクのあとに回復ディスクを N 枚（0、1、2）作ります:
                 回復ディスク #1 をセットしてください [Enter: OK / q: 中断]
               回復ディスクには PAR 2.0 形式のファイル NAME.par2 と NAME.volE+01.par2 が
               入り、ディスクが N 枚までなくなったり壊れたりしても元に戻せます。そのため
               どの分割ファイルも回復データの分だけディスクに空きを残します。--size のときや
               DIR がマウントポイントでないフォルダのときは、回復ディスクを問わずに
               回復ファイルを DIR にじかに書きます（par2 verify/repair NAME.par2 がそのまま
               使えます）。

FILE がない・ディレクトリ・空・1TB 以上のとき、DIR がない・書き込めないときは、何も書かずに
終了コード 2 で終わります。
</source>
        <translation>Usage: pkn split FILE DIR [--recovery N] [--force] [--eject] [-q]
       pkn split FILE DIR --size SIZE [--recovery N] [--force] [-q]

Splits FILE into piece files NAME.pkn (NAME is FILE&apos;s name up to its first &quot;.&quot;). Every piece
file has the same name; the disk number in its header tells them apart.

When DIR is the mount point of a disk: the disk in it now becomes disk 1, and each time a disk
is full pkn asks
  Insert disk #2 [Enter: OK / q: stop]
(the bell rings). Unmount the disk, mount the next one at DIR and press Enter. q or the end of
input stops. When nothing is mounted, pkn asks for the same disk again; so it does when Enter
is pressed with the previous disk still in.
When DIR names a drive (A:, A:\DATA), the drive comes from the drive settings file
(~/.config/porukano/drives.ini, see &quot;DRIVES&quot; in man porukano).
A removable disk (a USB stick, say) is the one put in: a disk put in while pkn asks is taken
without waiting for Enter (mounted first when the desktop did not mount it), and a disk already
written in this split is never taken for the next one. When it cannot tell which disk is meant
(several are in), pkn names them by label and asks, or refuses:
  pkn: 2 removable disks are in: ARCHIVE, STICK_A
A disk&apos;s label or path may also be typed at the question. The first line says which disk pkn writes to.
When DIR is an ordinary directory: pkn writes there and, when it is full, asks the same way
(move the finished piece file elsewhere before pressing Enter).

Options:
  --size SIZE  Asks for no disks: writes piece files of at most SIZE bytes (header included)
               to DIR/1/NAME.pkn, DIR/2/NAME.pkn ..., ready to copy to disks or disk images.
               DIR is created when it is not there.
               SIZE is a number of bytes, or a number with K, M, G or KiB, MiB, GiB (x1024,
               x1024^2, x1024^3), or KB, MB, GB or kB (x1000, x1000^2, x1000^3); it may have
               decimals (1440k, 1440KiB, 1.2MB, 700M, 4G). A fraction of a byte is dropped.
               floppy, 1.44M and 1.44MB are the 1457664 bytes a 1.44MB floppy (FAT12)
               holds, the same as the window version&apos;s &quot;1.44MB&quot; (1440k is 1474560 bytes
               and does not fit on a floppy).
               At least 1024 (the 512-byte header and one block).
  --force      Removes an earlier set of piece files (in DIR, or with --size the piece files
               of the same name in DIR/1/, DIR/2/ ...) before splitting (a file that is no
               piece file is never removed). Without it pkn refuses.
  --eject      Makes each finished disk safe to take out (unmounts it and powers it off).
               The next question is then
                 Take out disk #1 and insert disk #2
               A disk still in use is not taken out; pkn says why.
  -q, --quiet  Prints nothing but errors and disk questions.
  --recovery N After the last disk, writes N recovery disks (0, 1 or 2):
                 Insert recovery disk #1 [Enter: OK / q: stop]
               A recovery disk holds PAR 2.0 files NAME.par2 and NAME.volE+01.par2, from which
               up to N missing or damaged disks can be rebuilt. Every piece file therefore
               leaves room on its disk for the recovery data. With --size, or when DIR is a
               folder that is no mount point, no recovery disk is asked for: the recovery files
               go straight into DIR (par2 verify/repair NAME.par2 works on them as they are).

When FILE is missing, a directory, empty or 1 TB or larger, or DIR is missing or not writable,
pkn writes nothing and ends with exit status 2.
</translation>
    </message>
</context>
<context>
    <name>TerminalTexts</name>
    <message>
        <source>コマンドを指定してください</source>
        <translation>No command given</translation>
    </message>
    <message>
        <source>そのようなコマンドはありません: %1</source>
        <translation>No such command: %1</translation>
    </message>
    <message>
        <source>%1 では使えないオプションです: %2</source>
        <translation>Not an option for %1: %2</translation>
    </message>
    <message>
        <source>%1 には値を指定してください</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>%1 は値をとりません</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>使い方は pkn --help で表示します</source>
        <translation>Run pkn --help for usage</translation>
    </message>
    <message>
        <source>%1 には分割ファイルを指定してください</source>
        <translation>%1 needs piece files</translation>
    </message>
    <message>
        <source>split には FILE と DIR を指定してください</source>
        <translation>split needs a FILE and a DIR</translation>
    </message>
    <message>
        <source>--recovery は 0、1、2 のどれかにしてください: %1</source>
        <translation>--recovery must be 0, 1 or 2: %1</translation>
    </message>
    <message>
        <source>--size の値が正しくありません: %1（1440k、100m、65536 など）</source>
        <translation>Bad --size value: %1 (such as 1440k, 100m, 65536)</translation>
    </message>
    <message>
        <source>--size は %1 byte 以上にしてください（ヘッダー %2 byte とブロック 1 つ）: %3</source>
        <translation>--size must be at least %1 bytes (the %2-byte header and one block): %3</translation>
    </message>
    <message>
        <source>pkn (ポルカノ) %1
</source>
        <translation>pkn (Porukano) %1
</translation>
    </message>
    <message>
        <source>ドライブ %1: がありません: %2</source>
        <translation>Drive %1: does not exist: %2</translation>
    </message>
    <message>
        <source>「\」を含む名前は扱えません: %1</source>
        <translation>Cannot handle a name containing &quot;\&quot;: %1</translation>
    </message>
    <message>
        <source>ディスクの書込みができません: %1</source>
        <translation>Cannot write to the disk: %1</translation>
    </message>
    <message>
        <source>ディレクトリを作れません: %1</source>
        <translation>Cannot create the directory: %1</translation>
    </message>
    <message>
        <source>ディレクトリは分割できません: %1</source>
        <translation>Cannot split a directory: %1</translation>
    </message>
    <message>
        <source>ディレクトリではありません: %1</source>
        <translation>Not a directory: %1</translation>
    </message>
    <message>
        <source>回復ファイルの名前のファイルがありますが、この分割ファイルの回復ファイルではありません: %1</source>
        <translation>A file has a recovery file&apos;s name but is not a recovery file of these pieces: %1</translation>
    </message>
    <message>
        <source>分割ファイルの名前のファイルがありますが、分割ファイルではありません: %1</source>
        <translation>Not a piece file, though it has the piece file&apos;s name: %1</translation>
    </message>
    <message>
        <source>%1 は %2 の分割ファイルです（別のファイルの分割ファイルは消しません）</source>
        <translation>%1 is a piece file of %2 (the pieces of another file are never removed)</translation>
    </message>
    <message>
        <source>前の分割ファイルがあります（消して分割するときは --force）: %1</source>
        <translation>An earlier piece file is in the way (use --force to remove it): %1</translation>
    </message>
    <message>
        <source>前の分割ファイルを消せません: %1</source>
        <translation>Cannot remove the earlier piece file: %1</translation>
    </message>
    <message>
        <source>標準出力に書けません</source>
        <translation>Cannot write to standard output</translation>
    </message>
    <message>
        <source>-o にはディレクトリ、新しい名前、または（--force で）ふつうのファイルを指定してください: %1</source>
        <translation>-o takes a directory, a new name or (with --force) a regular file: %1</translation>
    </message>
    <message>
        <source>-o のディレクトリがディレクトリではありません: %1</source>
        <translation>The directory of -o is not a directory: %1</translation>
    </message>
    <message>
        <source>同じ名前のディレクトリがあります: %1</source>
        <translation>A directory of that name exists: %1</translation>
    </message>
    <message>
        <source>同じ名前のファイルが既にあります（置き換えるときは --force）: %1</source>
        <translation>A file of that name already exists (use --force to replace it): %1</translation>
    </message>
    <message>
        <source>作業用のディレクトリが作れません: %1</source>
        <translation>Cannot create the working directory: %1</translation>
    </message>
    <message>
        <source>ディスク #%1 がありません</source>
        <translation>Disk #%1 is missing</translation>
    </message>
    <message>
        <source>最終ディスクがありません</source>
        <translation>The last disk is missing</translation>
    </message>
    <message>
        <source>ディレクトリです</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>データが壊れています（ファイルの大きさが読めません）</source>
        <translation>Damaged data (the file size cannot be read)</translation>
    </message>
    <message>
        <source>分割ファイルではありません（ヘッダーの番号が合いません: ディスク %1、ブロック %2 - %3、最終 %4、%5 byte）</source>
        <translation>Not a piece file (the numbers of its header do not hold: disk %1, blocks %2 - %3, last %4, %5 bytes)</translation>
    </message>
    <message>
        <source>分割ファイルではありません（512 byte のヘッダーがありません）</source>
        <translation>Not a piece file (no 512-byte header)</translation>
    </message>
    <message>
        <source>ヘッダーが他のディスクと合いません（%1、%2 byte）</source>
        <translation>The header differs from the other disks&apos; (%1, %2 bytes)</translation>
    </message>
    <message>
        <source>ブロック番号がファイルに合いません（%1 - %2、ファイルは %3 ブロック）</source>
        <translation>The block numbers do not fit the file (%1 - %2; the file has %3 blocks)</translation>
    </message>
    <message>
        <source>データが足りません（%1 byte のうち %2 byte）</source>
        <translation>Data missing (%2 of %1 bytes)</translation>
    </message>
    <message>
        <source>ファイル全体の検査値が合いません（%1 でなく %2）</source>
        <translation>The checksum of the whole file does not match (%2, not %1)</translation>
    </message>
    <message>
        <source>他の分割のディスクです（%1 の分割、スタンプ %2）</source>
        <translation>A disk of another split (a split of %1, stamp %2)</translation>
    </message>
    <message>
        <source>%1 と同じディスク #%2 です</source>
        <translation>The same disk #%2 as %1</translation>
    </message>
    <message>
        <source>分割が終わっていないディスクです</source>
        <translation>A disk whose split did not finish</translation>
    </message>
    <message>
        <source>ヘッダーが壊れています（ヘッダーの検査値が合いません）</source>
        <translation>Damaged header (the header checksum does not match)</translation>
    </message>
    <message>
        <source>データが壊れています（検査値が合いません）</source>
        <translation>Damaged data (the checksum does not match)</translation>
    </message>
    <message>
        <source>検査値がありません（ディスク #1 にはあります）</source>
        <translation>No checksum (disk #1 has one)</translation>
    </message>
    <message>
        <source>最終ディスク #%1 より後のディスクです</source>
        <translation>A disk after the last disk, #%1</translation>
    </message>
    <message>
        <source>最初のブロックが 1 ではありません（%1 から）</source>
        <translation>The first block is not 1 (it starts at %1)</translation>
    </message>
    <message>
        <source>ディスク #%1 の続きではありません（ブロック %2 からのはずが %3 から）</source>
        <translation>Does not continue disk #%1 (it should start at block %2, it starts at %3)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>回復ファイルに回復データの説明がありません: %1</source>
        <translation>The recovery files do not describe the recovery data: %1</translation>
    </message>
    <message>
        <source>回復データから作り直したディスク %1 が元のものと一致しません</source>
        <translation>Disk %1, rebuilt from the recovery data, does not match the original</translation>
    </message>
    <message>
        <source>ディスク #%1 を回復データから作り直しました</source>
        <translation>Rebuilt disk #%1 from the recovery data</translation>
    </message>
    <message>
        <source>回復データで分割ファイルを確認中</source>
        <translation>Checking the pieces against the recovery data</translation>
    </message>
    <message>
        <source>ディスク %1 を回復データから作り直し中</source>
        <translation>Rebuilding disk %1 from the recovery data</translation>
    </message>
    <message>
        <source>回復データ: 回復ファイルに回復データの説明がありません</source>
        <translation>Recovery data: the recovery files do not describe them</translation>
    </message>
    <message numerus="yes">
        <source>回復データ: 回復スライス %n 個、どのディスクも回復データと合っています</source>
        <translation>
            <numerusform>Recovery data: %n recovery slice; every disk matches the recovery data</numerusform>
            <numerusform>Recovery data: %n recovery slices; every disk matches the recovery data</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>回復データ: 回復スライス %n 個、ディスク %1 を戻せます</source>
        <translation>
            <numerusform>Recovery data: %n recovery slice; disk %1 can be restored</numerusform>
            <numerusform>Recovery data: %n recovery slices; disk %1 can be restored</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>回復データ: 回復スライス %n 個、ディスク %1 は戻せません（戻せるのは %n 枚までです）</source>
        <translation>
            <numerusform>Recovery data: %n recovery slice; disk %1 cannot be restored (at most %n disk can be)</numerusform>
            <numerusform>Recovery data: %n recovery slices; disk %1 cannot be restored (at most %n disks can be)</numerusform>
        </translation>
    </message>
    <message>
        <source>  ファイル名    </source>
        <translation>  File name     </translation>
    </message>
    <message>
        <source>  サイズ        %1 byte</source>
        <translation>  Size          %1 bytes</translation>
    </message>
    <message>
        <source>  日付          </source>
        <translation>  Date          </translation>
    </message>
    <message>
        <source>  属性          0x%1 (%2)</source>
        <translation>  Attributes    0x%1 (%2)</translation>
    </message>
    <message>
        <source>  ディスク      #%1</source>
        <translation>  Disk          #%1</translation>
    </message>
    <message>
        <source>  ブロック      </source>
        <translation>  Blocks        </translation>
    </message>
    <message>
        <source>  最終ディスク  </source>
        <translation>  Last disk     </translation>
    </message>
    <message>
        <source>はい</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>no</translation>
    </message>
    <message>
        <source>  分割スタンプ  </source>
        <translation>  Split stamp   </translation>
    </message>
    <message>
        <source>  整合性        </source>
        <translation>  Integrity     </translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>（読めません: %1）</source>
        <translation>(unreadable: %1)</translation>
    </message>
    <message>
        <source>%1 から（分割が終わっていません、最後のブロック %2）</source>
        <translation>from %1 (the split did not finish; last block %2)</translation>
    </message>
    <message>
        <source>%1 - %2（%3 ブロック、ファイルは %4 ブロック）</source>
        <translation>%1 - %2 (%3 blocks; the file has %4 blocks)</translation>
    </message>
    <message>
        <source>未確認</source>
        <translation>not checked</translation>
    </message>
    <message>
        <source>あり、正常</source>
        <translation>present, sound</translation>
    </message>
    <message>
        <source>あり、データと合いません</source>
        <translation>present, does not match the data</translation>
    </message>
    <message>
        <source>分割ファイルがありません</source>
        <translation>No piece file found</translation>
    </message>
    <message>
        <source>%1  %2 byte  %3  分割スタンプ %4</source>
        <translation>%1  %2 bytes  %3  split stamp %4</translation>
    </message>
    <message>
        <source>ディスク #%1  </source>
        <translation>Disk #%1  </translation>
    </message>
    <message>
        <source>ありません</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>sound</translation>
    </message>
    <message>
        <source>（整合性ブロックなし）</source>
        <translation> (no integrity block)</translation>
    </message>
    <message>
        <source>（整合性ブロックは未確認）</source>
        <translation> (integrity block not checked)</translation>
    </message>
    <message>
        <source>分割ファイルとして読めません  </source>
        <translation>Not read as a piece  </translation>
    </message>
    <message>
        <source>この組に入れません  </source>
        <translation>Left out of the set  </translation>
    </message>
    <message numerus="yes">
        <source>全部で %n 枚のディスクです</source>
        <translation>
            <numerusform>%n disk in all</numerusform>
            <numerusform>%n disks in all</numerusform>
        </translation>
    </message>
    <message>
        <source>最終ディスクがないため、全部で何枚かわかりません</source>
        <translation>The last disk is missing, so the number of disks is not known</translation>
    </message>
    <message>
        <source>そろっています</source>
        <translation>The set is complete</translation>
    </message>
    <message>
        <source>そろっていません</source>
        <translation>The set is not complete</translation>
    </message>
    <message>
        <source> [Enter: OK / q: 中断] </source>
        <translation> [Enter: OK / q: stop] </translation>
    </message>
    <message>
        <source> [Enter: OK / s: ない / q: 中断] </source>
        <translation> [Enter: OK / s: missing / q: stop] </translation>
    </message>
    <message>
        <source>ディスク #%1 に書込めませんでした（ディスクが入っていないか、空きがありません）</source>
        <translation>Could not write to disk #%1 (no disk is in, or it has no room)</translation>
    </message>
    <message>
        <source>ディスク #%1 の分割ファイルがないか、続きのディスクではありません</source>
        <translation>No piece file of disk #%1, or not the next disk</translation>
    </message>
    <message>
        <source>%1: ディスク #%2 として組立てに使えません</source>
        <translation>%1: cannot be used as disk #%2 to assemble</translation>
    </message>
    <message>
        <source>%1  %2 byte  %3</source>
        <translation>%1  %2 bytes  %3</translation>
    </message>
    <message>
        <source>%1 ％</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>残り --:--</source>
        <translation>--:-- left</translation>
    </message>
    <message>
        <source>残り %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>組み立てたファイルを端末には書きません（-o - はパイプかファイルに向けてください。それでも端末に書くなら --force）</source>
        <translation>The assembled file is not written to a terminal (send -o - to a pipe or a file, or add --force to write it to the terminal all the same)</translation>
    </message>
    <message>
        <source>回復データは別の分割のものです</source>
        <translation>The recovery data belong to another split</translation>
    </message>
    <message>
        <source>回復データの分割ファイル名からディスクの番号がわかりません</source>
        <translation>The piece names in the recovery data give no disk numbers</translation>
    </message>
    <message>
        <source>回復スライスがこの組のものと合わないので使いませんでした</source>
        <translation>The recovery slice does not fit this set and was not used</translation>
    </message>
    <message>
        <source>ディスク #%1（%2 から作り直したもの）</source>
        <translation>Disk #%1 (rebuilt from %2)</translation>
    </message>
    <message>
        <source>回復データ: %1</source>
        <translation>Recovery data: %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>使うディスクのラベルかパスを入力してください</source>
        <translation>Type the label or the path of the disk to use</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>ディスク #%1 分割準備</source>
        <translation>Preparing disk #%1</translation>
    </message>
    <message>
        <source>ディスク #%1 組立準備</source>
        <translation>Preparing disk #%1</translation>
    </message>
    <message>
        <source>ディスク #%1 分割中</source>
        <translation>Splitting disk #%1</translation>
    </message>
    <message>
        <source>ディスク #%1 組立中</source>
        <translation>Assembling disk #%1</translation>
    </message>
    <message>
        <source>ディスク #%1 分割終了</source>
        <translation>Disk #%1 split</translation>
    </message>
    <message>
        <source>ディスク #%1 組立終了</source>
        <translation>Disk #%1 assembled</translation>
    </message>
    <message>
        <source>ディスク #%1 分割中断</source>
        <translation>Splitting disk #%1 stopped</translation>
    </message>
    <message>
        <source>ディスク #%1 組立中断</source>
        <translation>Assembling disk #%1 stopped</translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割準備</source>
        <translation>Preparing recovery disk #%1</translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立準備</source>
        <translation>Preparing recovery disk #%1</translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割中</source>
        <translation>Writing recovery disk #%1</translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立中</source>
        <translation>Reading recovery disk #%1</translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割終了</source>
        <translation>Recovery disk #%1 written</translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立終了</source>
        <translation>Recovery disk #%1 read</translation>
    </message>
    <message>
        <source>回復ディスク #%1 分割中断</source>
        <translation>Writing recovery disk #%1 stopped</translation>
    </message>
    <message>
        <source>回復ディスク #%1 組立中断</source>
        <translation>Reading recovery disk #%1 stopped</translation>
    </message>
    <message>
        <source>ディスク #%1 をセットしてください</source>
        <translation>Insert disk #%1</translation>
    </message>
    <message>
        <source>回復ディスク #%1 をセットしてください</source>
        <translation>Insert recovery disk #%1</translation>
    </message>
    <message>
        <source>回復ディスク #%1 に回復データが入りきりません
データのディスクと同じ容量の空のディスクをセットしてください</source>
        <translation>The recovery data do not fit on recovery disk #%1
Insert an empty disk as large as the data disks</translation>
    </message>
    <message>
        <source>このディスクには回復データがありません</source>
        <translation>This disk holds no recovery data</translation>
    </message>
    <message>
        <source>このディスクは別の分割の回復ディスクです</source>
        <translation>This is a recovery disk of another split</translation>
    </message>
    <message>
        <source>この回復ディスクはもう読込みました</source>
        <translation>This recovery disk has been read already</translation>
    </message>
    <message>
        <source>このディスクの回復データは、分割ファイルの名前からディスクの番号がわからないため使えません</source>
        <translation>The recovery data on this disk cannot be used: the names of the pieces they describe do not give the disk numbers</translation>
    </message>
    <message>
        <source>回復ディスク #%1 のデータが壊れています
別のコピーか、同じディスクをもう一度セットしてください</source>
        <translation>The data on recovery disk #%1 are damaged
Insert another copy, or the same disk again</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>ディスク %1 がないか壊れています（回復ディスクで作り直せるのは %n 枚までです）</source>
        <translation>
            <numerusform>Disks %1 are missing or damaged (the recovery disks can rebuild only %n disk)</numerusform>
            <numerusform>Disks %1 are missing or damaged (the recovery disks can rebuild only %n disks)</numerusform>
        </translation>
    </message>
    <message>
        <source>ディスクの書込みができません</source>
        <translation>Cannot write to the disk</translation>
    </message>
    <message>
        <source>このディスクには分割ファイルがありません</source>
        <translation>This disk holds no piece file</translation>
    </message>
    <message>
        <source>このディスクは選んだファイルの分割ファイルではありません</source>
        <translation>This disk holds no piece of the chosen file</translation>
    </message>
    <message>
        <source>このディスクは別の番号のディスクです</source>
        <translation>This disk has a different number</translation>
    </message>
    <message>
        <source>このディスクは別の分割のディスクです</source>
        <translation>This is a disk of another split</translation>
    </message>
    <message>
        <source>このディスクの分割ファイルは書込みが終わっていません</source>
        <translation>The piece file on this disk was never finished</translation>
    </message>
    <message>
        <source>このディスクは前のディスクの続きではありません</source>
        <translation>This disk does not continue the previous one</translation>
    </message>
    <message>
        <source>ディスク #%1 のデータが壊れています
別のコピーか、同じディスクをもう一度セットしてください</source>
        <translation>The data on disk #%1 are damaged
Insert another copy, or the same disk again</translation>
    </message>
    <message>
        <source>ファイルの分割を終了しました</source>
        <translation>The file was split</translation>
    </message>
    <message>
        <source>ファイルの組立てを終了しました</source>
        <translation>The file was assembled</translation>
    </message>
    <message>
        <source>ファイルの分割を中断しました</source>
        <translation>Splitting the file was stopped</translation>
    </message>
    <message>
        <source>ファイルの組立てを中断しました</source>
        <translation>Assembling the file was stopped</translation>
    </message>
    <message>
        <source>（出力は途中で切れています）</source>
        <translation> (the output is cut short)</translation>
    </message>
    <message>
        <source>分割ファイルが元のファイルと同じ名前のため分割できません</source>
        <translation>Cannot split: the piece file would have the name of the original file</translation>
    </message>
    <message>
        <source>1TB以上のファイルは分割できません</source>
        <translation>Cannot split a file of 1 TB or more</translation>
    </message>
    <message>
        <source>空のファイルは分割できません</source>
        <translation>Cannot split an empty file</translation>
    </message>
    <message>
        <source>ディスクが小さすぎて回復ディスクを作れません（回復データの空きが残りません）</source>
        <translation>The disk is too small for recovery disks (no room is left for the recovery data)</translation>
    </message>
    <message>
        <source>ファイル名が正しくないため組立てできません</source>
        <translation>Cannot assemble: the file name is not valid</translation>
    </message>
    <message>
        <source>組立てるファイルが分割ファイルと同じ名前のため組立てできません</source>
        <translation>Cannot assemble: the file would have the name of the piece files</translation>
    </message>
    <message>
        <source>組立てたファイルが元のファイルと一致しません</source>
        <translation>The assembled file does not match the original</translation>
    </message>
    <message>
        <source>組立てるファイルを、ディスクを入れ替えるドライブには作れません
（作りかけのファイルがあるとディスクを取り出せません）
別のドライブかディレクトリに組立ててください</source>
        <translation>Cannot assemble onto the drive whose disks are swapped
(a half-made file on it keeps the disk from being ejected)
Assemble onto another drive or directory</translation>
    </message>
    <message>
        <source>ファイルを読込むことができません</source>
        <translation>Cannot read the file</translation>
    </message>
    <message>
        <source>他のアプリケーションでファイルが占有されています</source>
        <translation>Another application is holding the file</translation>
    </message>
    <message>
        <source>ディスクの容量不足です</source>
        <translation>Not enough room on the disk</translation>
    </message>
    <message>
        <source>分割中に元のファイルが変更されたため、分割を中止しました</source>
        <translation>The original file changed during the split, so the split was stopped</translation>
    </message>
    <message>
        <source>ディスクが替わっていません（ディスク #%1 のままです）</source>
        <translation>The disk was not changed (disk #%1 is still in)</translation>
    </message>
    <message numerus="yes">
        <source>ディスク %n 枚</source>
        <translation>
            <numerusform>%n disk</numerusform>
            <numerusform>%n disks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>、回復ディスク %n 枚</source>
        <translation>
            <numerusform>, %n recovery disk</numerusform>
            <numerusform>, %n recovery disks</numerusform>
        </translation>
    </message>
    <message>
        <source>、%1 は回復データから作り直しました</source>
        <translation>, %1 rebuilt from the recovery data</translation>
    </message>
    <message>
        <source>分割ファイルが %1 個を超えます（分割サイズを %2 以上にしてください）</source>
        <translation>That makes more than %1 piece files (choose a piece size of %2 or more)</translation>
    </message>
    <message>
        <source>分割ファイルが %1 個を超えるため組立てできません</source>
        <translation>The set goes on past %1 piece files and cannot be assembled</translation>
    </message>
    <message>
        <source>ディスク #%1 を取り出して、ディスク #%2 をセットしてください</source>
        <translation>Take out disk #%1 and insert disk #%2</translation>
    </message>
    <message>
        <source>ディスク #%1 を取り出して、回復ディスク #%2 をセットしてください</source>
        <translation>Take out disk #%1 and insert recovery disk #%2</translation>
    </message>
    <message>
        <source>回復ディスク #%1 を取り出して、回復ディスク #%2 をセットしてください</source>
        <translation>Take out recovery disk #%1 and insert recovery disk #%2</translation>
    </message>
    <message>
        <source>回復ディスク #%1 を取り出して、ディスク #%2 をセットしてください</source>
        <translation>Take out recovery disk #%1 and insert disk #%2</translation>
    </message>
    <message>
        <source>回復ディスク #%1 は使用中のため取り出せません（%2）</source>
        <translation>Recovery disk #%1 is in use and cannot be taken out (%2)</translation>
    </message>
    <message>
        <source>回復ディスク #%1 を取り出せません（%2）</source>
        <translation>Recovery disk #%1 cannot be taken out (%2)</translation>
    </message>
    <message>
        <source>ディスク #%1 は使用中のため取り出せません（%2）</source>
        <translation>Disk #%1 is in use and cannot be taken out (%2)</translation>
    </message>
    <message>
        <source>ディスク #%1 を取り出せません（%2）</source>
        <translation>Disk #%1 cannot be taken out (%2)</translation>
    </message>
    <message>
        <source>リムーバブルディスクが %1 枚あります: %2</source>
        <translation>%1 removable disks are in: %2</translation>
    </message>
    <message>
        <source>回復ディスク #%1: %2 [%3]</source>
        <translation>Recovery disk #%1: %2 [%3]</translation>
    </message>
    <message>
        <source>ディスク #%1: %2 [%3]</source>
        <translation>Disk #%1: %2 [%3]</translation>
    </message>
    <message>
        <source>%1 がセットされました</source>
        <translation>%1 was put in</translation>
    </message>
    <message>
        <source>%1 をマウントできません（%2）</source>
        <translation>%1 cannot be mounted (%2)</translation>
    </message>
    <message>
        <source>別の分割が書込み中です</source>
        <translation>Another split is writing there</translation>
    </message>
    <message>
        <source>別の組立てが同じファイルを書込み中です</source>
        <translation>Another assemble is writing the same file</translation>
    </message>
</context>
<context>
    <name>User</name>
    <message>
        <source>ポルカノ</source>
        <translation>Porukano</translation>
    </message>
</context>
<context>
    <name>WinHelp</name>
    <message>
        <source>ヘルプファイル %1 が見つかりません。</source>
        <translation>The help file %1 was not found.</translation>
    </message>
    <message>
        <source>ヘルプファイル %1 を読込むことができません。</source>
        <translation>Cannot read the help file %1.</translation>
    </message>
    <message>
        <source>ヘルプファイル %1 の内容を表示できません。</source>
        <translation>Cannot show the contents of the help file %1.</translation>
    </message>
    <message>
        <source>ヘルプファイルが指定されていません。</source>
        <translation>No help file was given.</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>DISK %1(最終)</source>
        <translation>DISK %1 (last)</translation>
    </message>
    <message>
        <source>DISK %1</source>
        <translation>DISK %1</translation>
    </message>
    <message>
        <source>分解</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>組立</source>
        <translation>Assemble</translation>
    </message>
    <message>
        <source>ファイル分割の設定を行います</source>
        <translation>Sets up the split of a file</translation>
    </message>
    <message>
        <source>ファイル組立の設定を行います</source>
        <translation>Sets up the assembly of a file</translation>
    </message>
    <message>
        <source>ファイルの分割・組立てを実行します</source>
        <translation>Splits or assembles the file</translation>
    </message>
    <message>
        <source>ファイルの分割・組立てを中止します</source>
        <translation>Stops splitting or assembling</translation>
    </message>
    <message>
        <source>オンラインヘルプを表示します</source>
        <translation>Shows the online help</translation>
    </message>
    <message>
        <source>分割ファイルの大きさを選びます（分解のとき）</source>
        <translation>Chooses the size of the pieces (when splitting)</translation>
    </message>
    <message>
        <source>回復ディスクの枚数を選びます（分解のとき）</source>
        <translation>Chooses how many recovery disks (when splitting)</translation>
    </message>
    <message>
        <source>ポルカノを終了します</source>
        <translation>Quits Porukano</translation>
    </message>
    <message>
        <source>ヘルプメッセージ</source>
        <translation>Help message</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>byte</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>0 ％</source>
        <translation>0 %</translation>
    </message>
    <message>
        <source> %1 ％</source>
        <translation> %1 %</translation>
    </message>
    <message>
        <source>分割サイズ：ディスクいっぱい</source>
        <translation>Piece size: whole disk</translation>
    </message>
    <message>
        <source>分割サイズ：1.44MB</source>
        <translation>Piece size: 1.44MB</translation>
    </message>
    <message>
        <source>分割サイズ：4GB－1</source>
        <translation>Piece size: 4GB-1</translation>
    </message>
    <message>
        <source>分割サイズ：指定…</source>
        <translation>Piece size: other…</translation>
    </message>
    <message>
        <source>分割サイズ：%1 byte</source>
        <translation>Piece size: %1 bytes</translation>
    </message>
    <message>
        <source>分割サイズ</source>
        <translation>Piece Size</translation>
    </message>
    <message>
        <source>回復ディスクなし</source>
        <translation>No recovery disks</translation>
    </message>
    <message numerus="yes">
        <source>回復ディスク %n 枚</source>
        <translation>
            <numerusform>%n recovery disk</numerusform>
            <numerusform>%n recovery disks</numerusform>
        </translation>
    </message>
    <message>
        <source>ディスク #%1 なしで続けますか？
ディスク #%1 は最後に回復ディスクから作り直します
（いいえ: もう一度セットします&#x3000;キャンセル: 組立てを中断します）</source>
        <translation>Go on without disk #%1?
Disk #%1 will be rebuilt from the recovery disks at the end
(No: insert it again   Cancel: stop assembling)</translation>
    </message>
    <message>
        <source>%1 は %2 の分割ファイルです
書き換えてもよろしいですか</source>
        <translation>%1 is a piece file of %2
Write over it?</translation>
    </message>
    <message>
        <source>%1 は分割ファイルではありません
書き換えずに分割を中止します</source>
        <translation>%1 is not a piece file
The split stops without writing over it</translation>
    </message>
    <message>
        <source>%1 はこの分割ファイルの回復ファイルではありません
書き換えずに分割を中止します</source>
        <translation>%1 is not a recovery file of these piece files
The split stops without writing over it</translation>
    </message>
    <message>
        <source>ファイル名を指定してください</source>
        <translation>Choose a file first</translation>
    </message>
    <message>
        <source>予期しないエラーが発生しました（%1）</source>
        <translation>An unexpected error occurred (%1)</translation>
    </message>
    <message>
        <source>分割ファイルの大きさ（byte。1440k・1.2m・1200k・1.2MB・100m・2g も可。
k・m・g は 1024 倍、KB・MB・GB は 1000 倍、1.44MB はフロッピーの 1457664 byte）</source>
        <translation>Size of each piece file (bytes; 1440k, 1.2m, 1200k, 1.2MB, 100m, 2g also work.
k, m, g are x1024, KB, MB, GB x1000; 1.44MB is the floppy&apos;s 1457664 bytes)</translation>
    </message>
    <message>
        <source>「%1」は大きさとして読めません
1457664 のような byte 数か、1440k・1.2m・1200k・1.2MB のように単位を付けて書いてください</source>
        <translation>&quot;%1&quot; cannot be read as a size
Write a number of bytes such as 1457664, or one with a unit such as 1440k, 1.2m, 1200k, 1.2MB</translation>
    </message>
    <message>
        <source>%1 byte では小さすぎます
分割ファイルはヘッダーとブロック 1 つの %2 byte 以上にしてください</source>
        <translation>%1 bytes is too small
A piece file must be at least %2 bytes: the header and one block</translation>
    </message>
    <message>
        <source>回復 %1</source>
        <translation>Rec. %1</translation>
    </message>
    <message>
        <source>ディスク #%1 / %2</source>
        <translation>Disk #%1 / %2</translation>
    </message>
    <message>
        <source>回復ディスク #%1 / %2</source>
        <translation>Recovery disk #%1 / %2</translation>
    </message>
    <message numerus="yes">
        <source>全 %n 枚</source>
        <translation>
            <numerusform>%n disk in all</numerusform>
            <numerusform>%n disks in all</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 枚超</source>
        <translation>Over %1 disks</translation>
    </message>
    <message>
        <source>ディスクがない</source>
        <translation>Not at hand</translation>
    </message>
    <message>
        <source>手元にないディスクは「ディスクがない」で飛ばせます（最後に回復ディスクから作り直します）。</source>
        <translation>A disk you do not have can be skipped with &quot;Not at hand&quot; (it is rebuilt from the recovery disks at the end).</translation>
    </message>
    <message>
        <source>最後のディスクがない場合は、「ディスクがない」のあとに回復ディスクを求めて、ディスクの枚数を確かめます。</source>
        <translation>If the last disk is the one missing, a recovery disk is asked for after &quot;Not at hand&quot;, to learn how many disks the set has.</translation>
    </message>
    <message>
        <source>リムーバブルディスクが %1 枚あります
ディスク #%2 にするものを選んでください</source>
        <translation>%1 removable disks are in
Choose the one to use as disk #%2</translation>
    </message>
    <message>
        <source>リムーバブルディスクが %1 枚あります
回復ディスク #%2 にするものを選んでください</source>
        <translation>%1 removable disks are in
Choose the one to use as recovery disk #%2</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
</TS>
