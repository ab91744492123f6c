<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="about.build_type">
        <source>Release Channel</source>
        <translation>リリースチャンネル</translation>
    </message>
    <message id="about.platform">
        <source>Release Platform</source>
        <translation>リリースプラットフォーム</translation>
    </message>
    <message id="about.version">
        <source>Version: %1</source>
        <translation>バージョン: %1</translation>
    </message>
    <message id="action.about">
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message id="action.audio_settings">
        <source>Audio Settings</source>
        <translation>オーディオ設定</translation>
    </message>
    <message id="action.batch_export">
        <source>Batch Export</source>
        <translation>一括エクスポート</translation>
    </message>
    <message id="action.browse">
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message id="action.cancel">
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message id="action.close">
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message id="action.copy">
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message id="action.cut">
        <source>Cut</source>
        <translation>切り取り</translation>
    </message>
    <message id="action.discard">
        <source>Discard</source>
        <translation>破棄</translation>
    </message>
    <message id="action.filter">
        <source>Filter</source>
        <translation>フィルター</translation>
    </message>
    <message id="action.later">
        <source>Later</source>
        <translation>後で</translation>
    </message>
    <message id="action.new">
        <source>New</source>
        <translation>新規</translation>
    </message>
    <message id="action.no">
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message id="action.ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="action.open">
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message id="action.open_current_folder">
        <source>Open Current Folder</source>
        <translation>現在のフォルダーを開く</translation>
    </message>
    <message id="action.open_folder">
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message id="action.overwrite">
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message id="action.paste">
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message id="action.preview_speed_down">
        <source>Playback Speed -</source>
        <translation>再生速度 -</translation>
    </message>
    <message id="action.preview_speed_up">
        <source>Playback Speed +</source>
        <translation>再生速度 +</translation>
    </message>
    <message id="action.recreate_folder">
        <source>Make Folder Again</source>
        <translation>フォルダーを作り直す</translation>
    </message>
    <message id="action.redo">
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message id="action.reload">
        <source>Reload</source>
        <translation>再読み込み</translation>
    </message>
    <message id="action.reset">
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message id="action.save">
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="action.save_as">
        <source>Save As...</source>
        <translation>名前を付けて保存...</translation>
    </message>
    <message id="action.transform.mirror_lr">
        <source>Mirror Left/Right</source>
        <translation>左右反転</translation>
    </message>
    <message id="action.transform.mirror_ud">
        <source>Mirror Up/Down</source>
        <translation>上下反転</translation>
    </message>
    <message id="action.transform.more">
        <source>More...</source>
        <translation>その他...</translation>
    </message>
    <message id="action.transform.random_rotate">
        <source>Random Rotate</source>
        <translation>ランダム回転</translation>
    </message>
    <message id="action.transform.rotate_180">
        <source>Rotate 180</source>
        <translation>180 度回転</translation>
    </message>
    <message id="action.transform.rotate_ccw_45">
        <source>Rotate -45</source>
        <translation>-45 度回転</translation>
    </message>
    <message id="action.transform.rotate_cw_45">
        <source>Rotate +45</source>
        <translation>+45 度回転</translation>
    </message>
    <message id="action.transform.toggle_break">
        <source>Toggle Break</source>
        <translation>ブレイクを切り替え</translation>
    </message>
    <message id="action.transform.toggle_ex">
        <source>Toggle EX</source>
        <translation>EX を切り替え</translation>
    </message>
    <message id="action.transform.toggle_firework">
        <source>Toggle Firework</source>
        <translation>花火を切り替え</translation>
    </message>
    <message id="action.undo">
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message id="action.video_settings">
        <source>Preview Settings</source>
        <translation>プレビュー設定</translation>
    </message>
    <message id="action.yes">
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message id="card_font.body">
        <source>Body font</source>
        <translation>本文のフォント</translation>
    </message>
    <message id="card_font.copy_failed">
        <source>Could not copy the font into the library.</source>
        <translation>フォントをライブラリにコピーできませんでした。</translation>
    </message>
    <message id="card_font.default">
        <source>Default font</source>
        <translation>既定のフォント</translation>
    </message>
    <message id="card_font.import">
        <source>Import font…</source>
        <translation>フォントを読み込む…</translation>
    </message>
    <message id="card_font.invalid_font">
        <source>That file is not a valid font.</source>
        <translation>このファイルは有効なフォントではありません。</translation>
    </message>
    <message id="card_font.reset">
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message id="card_font.title">
        <source>Title font</source>
        <translation>タイトルのフォント</translation>
    </message>
    <message id="cli.argument_error">
        <source>CLI argument error: %1</source>
        <translation>コマンドライン引数のエラー: %1</translation>
    </message>
    <message id="cli.debug">
        <source>Enable debug mode and debug-only log output.</source>
        <translation>デバッグモードとデバッグ専用のログ出力を有効にします。</translation>
    </message>
    <message id="cli.editor.chart">
        <source>Chart file (maidata.txt) to open.</source>
        <translation>開く譜面ファイル（maidata.txt）。</translation>
    </message>
    <message id="cli.editor.description">
        <source>Vorlane edits simai charts. Without a mode option it opens the editor window; --export-video --help lists the options of the command-line export.</source>
        <translation>Vorlane は simai 譜面を編集します。モードのオプションがなければエディターのウィンドウを開きます。コマンドラインでの書き出しのオプションは --export-video --help で表示されます。</translation>
    </message>
    <message id="cli.editor.export_video">
        <source>Export one difficulty of a chart to video without a window, then exit.</source>
        <translation>ウィンドウを開かずに譜面の 1 つの難易度を動画に書き出して終了します。</translation>
    </message>
    <message id="cli.editor.rhi">
        <source>Graphics API of the window for this run: opengl, vulkan or software (auto uses the saved choice).</source>
        <translation>今回の起動でウィンドウが使うグラフィックス API：opengl、vulkan または software（auto で保存済みの設定）。</translation>
    </message>
    <message id="cli.exception_unknown">
        <source>unknown non-std exception</source>
        <translation>不明な非標準の例外</translation>
    </message>
    <message id="cli.export.chart_path_invalid">
        <source>cannot resolve chart file from input path</source>
        <translation>入力パスから譜面ファイルを特定できません</translation>
    </message>
    <message id="cli.export.chart_read_failed">
        <source>failed to read chart file</source>
        <translation>譜面ファイルを読み込めませんでした</translation>
    </message>
    <message id="cli.export.difficulty_invalid">
        <source>invalid difficulty token</source>
        <translation>難易度の指定が正しくありません</translation>
    </message>
    <message id="cli.export.difficulty_missing">
        <source>requested difficulty is missing in chart</source>
        <translation>指定した難易度が譜面にありません</translation>
    </message>
    <message id="cli.export.difficulty_switch_failed">
        <source>failed to switch to requested difficulty</source>
        <translation>指定した難易度に切り替えられませんでした</translation>
    </message>
    <message id="cli.export.difficulty_values">
        <source>expected one of: ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7</source>
        <translation>次のいずれかを指定してください: ESY/BAS/ADV/EXP/MAS/REM/UTG または 1..7</translation>
    </message>
    <message id="cli.export.duration_invalid">
        <source>content duration is not positive</source>
        <translation>内容の長さが正ではありません</translation>
    </message>
    <message id="cli.export.duration_too_long">
        <source>the export would last longer than %1 seconds, more than its sound can hold; choose a range with --start and --duration</source>
        <translation>書き出しが %1 秒を超え、音声に収まりません。--start と --duration で範囲を指定してください</translation>
    </message>
    <message id="cli.export.output_directory_failed">
        <source>cannot create output directory</source>
        <translation>出力フォルダーを作成できません</translation>
    </message>
    <message id="cli.export.output_directory_unwritable">
        <source>cannot write to the output directory</source>
        <translation>出力フォルダーに書き込めません</translation>
    </message>
    <message id="cli.export.output_name_too_long">
        <source>the output file name is longer than the 255 bytes a file name may have; give a shorter name with --output</source>
        <translation>出力ファイル名が、ファイル名に使える 255 バイトを超えています。--output で短い名前を指定してください</translation>
    </message>
    <message id="cli.export.size_aspect">
        <source>output size currently requires width >= height</source>
        <translation>出力サイズは現在 幅 >= 高さ である必要があります</translation>
    </message>
    <message id="cli.export.size_invalid">
        <source>output width/height and fps must be positive integers</source>
        <translation>出力の幅・高さと fps は正の整数でなければなりません</translation>
    </message>
    <message id="cli.export.skin_directory_empty">
        <source>preview skin directory is empty</source>
        <translation>プレビューのスキンフォルダーが空です</translation>
    </message>
    <message id="cli.export.temp_directory_unwritable">
        <source>cannot write to the temporary directory</source>
        <translation>一時フォルダーに書き込めません</translation>
    </message>
    <message id="cli.export_failed">
        <source>Video export failed: %1</source>
        <translation>動画の書き出しに失敗しました: %1</translation>
    </message>
    <message id="cli.export_interrupted">
        <source>Video export stopped: the process was asked to end, and nothing was written.</source>
        <translation>動画の書き出しを中止しました: 終了を求められたため、何も書き出していません。</translation>
    </message>
    <message id="cli.export_silent">
        <source>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</source>
        <translation>動画は無音です: 譜面フォルダーに track.mp3、track.wav、track.flac、track.ogg のいずれもありません。</translation>
    </message>
    <message id="cli.export_success">
        <source>Video export success: %1</source>
        <translation>動画の書き出しに成功しました: %1</translation>
    </message>
    <message id="cli.gpu_adapter">
        <source>Internal GPU adapter override, &lt;high&gt;:&lt;low&gt;.</source>
        <translation>内部用の GPU アダプター指定、&lt;high&gt;:&lt;low&gt;。</translation>
    </message>
    <message id="cli.gpu_policy">
        <source>Internal GPU device policy (auto_high_performance|platform_default|software).</source>
        <translation>内部用の GPU デバイス方針 (auto_high_performance|platform_default|software)。</translation>
    </message>
    <message id="cli.help">
        <source>Show this help and exit.</source>
        <translation>このヘルプを表示して終了します。</translation>
    </message>
    <message id="cli.version">
        <source>Show the version and exit.</source>
        <translation>バージョンを表示して終了します。</translation>
    </message>
    <message id="cli.video_export.background_scale">
        <source>Background scale mode: fill, fit, square_fit, or inner_circle_fit_outer_fill.</source>
        <translation>背景の拡大方法: fill、fit、square_fit、inner_circle_fit_outer_fill のいずれか。</translation>
    </message>
    <message id="cli.video_export.background_scale_invalid">
        <source>--background-scale must be fill, fit, square_fit, or inner_circle_fit_outer_fill</source>
        <translation>--background-scale は fill、fit、square_fit、inner_circle_fit_outer_fill のいずれかで指定してください</translation>
    </message>
    <message id="cli.video_export.chart_info">
        <source>Show top-left chart info HUD (title + designer) in output video.</source>
        <translation>出力動画の左上に譜面情報の HUD (曲名と譜面作者) を表示します。</translation>
    </message>
    <message id="cli.video_export.chart_path">
        <source>Chart file path or chart directory path.</source>
        <translation>譜面ファイルのパス、または譜面フォルダーのパス。</translation>
    </message>
    <message id="cli.video_export.chart_required">
        <source>--chart is required in --export-video mode</source>
        <translation>--export-video モードでは --chart が必要です</translation>
    </message>
    <message id="cli.video_export.description">
        <source>Exports one difficulty of a chart to an MP4 video without a window.
It renders with OpenGL on an X display: the one DISPLAY names, else a private Xvfb screen it starts for the run, which needs Xvfb installed (Debian package xvfb).</source>
        <translation>ウィンドウを開かずに譜面の 1 つの難易度を MP4 動画に書き出します。
描画には X ディスプレイ上の OpenGL を使います。DISPLAY が指すディスプレイ、なければこの実行のために起動する専用の Xvfb 画面で、その場合は Xvfb (Debian パッケージ xvfb) のインストールが必要です。</translation>
    </message>
    <message id="cli.video_export.difficulty">
        <source>Difficulty short name or id (ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7).</source>
        <translation>難易度の略称または番号 (ESY/BAS/ADV/EXP/MAS/REM/UTG または 1..7)。</translation>
    </message>
    <message id="cli.video_export.dispatch_error">
        <source>internal CLI dispatch error: --export-video not set</source>
        <translation>内部のコマンドライン振り分けエラー: --export-video が指定されていません</translation>
    </message>
    <message id="cli.video_export.duration">
        <source>Export content duration in seconds. Omit to export until timeline end.</source>
        <translation>書き出す内容の長さ (秒)。省略するとタイムラインの終わりまで書き出します。</translation>
    </message>
    <message id="cli.video_export.duration_invalid">
        <source>--duration must be a positive number</source>
        <translation>--duration は正の数で指定してください</translation>
    </message>
    <message id="cli.video_export.duration_too_large">
        <source>--duration must be at most %1 seconds</source>
        <translation>--duration は %1 秒以下で指定してください</translation>
    </message>
    <message id="cli.video_export.exception">
        <source>Unhandled CLI export exception: %1</source>
        <translation>コマンドラインの書き出しで処理されない例外が発生しました: %1</translation>
    </message>
    <message id="cli.video_export.flow_speed">
        <source>Note flow speed.</source>
        <translation>ノーツの流れる速さ。</translation>
    </message>
    <message id="cli.video_export.flow_speed_invalid">
        <source>--flow-speed must be a positive number</source>
        <translation>--flow-speed は正の数で指定してください</translation>
    </message>
    <message id="cli.video_export.fps">
        <source>Output frame rate.</source>
        <translation>出力フレームレート。</translation>
    </message>
    <message id="cli.video_export.fps_invalid">
        <source>--fps must be a positive integer</source>
        <translation>--fps は正の整数で指定してください</translation>
    </message>
    <message id="cli.video_export.fps_too_high">
        <source>--fps must be at most %1</source>
        <translation>--fps は %1 以下で指定してください</translation>
    </message>
    <message id="cli.video_export.hide_timestamp">
        <source>Hide timestamp overlay in output video.</source>
        <translation>出力動画のタイムスタンプ表示を隠します。</translation>
    </message>
    <message id="cli.video_export.inner_brightness">
        <source>Inner background brightness (0.0-1.0).</source>
        <translation>内側の背景の明るさ (0.0-1.0)。</translation>
    </message>
    <message id="cli.video_export.inner_brightness_invalid">
        <source>--brightness-inner must be between 0.0 and 1.0</source>
        <translation>--brightness-inner は 0.0 から 1.0 の間で指定してください</translation>
    </message>
    <message id="cli.video_export.intro">
        <source>Prepend the darovu track-start intro (full-range exports only).</source>
        <translation>darovu の曲開始イントロを先頭に付けます (全範囲の書き出しのみ)。</translation>
    </message>
    <message id="cli.video_export.intro_card_shadow">
        <source>Draw a soft drop shadow behind the intro difficulty card.</source>
        <translation>イントロの難易度カードの後ろに柔らかい影を描きます。</translation>
    </message>
    <message id="cli.video_export.intro_pv_invalid">
        <source>--intro-pv-start must be zero or a positive number</source>
        <translation>--intro-pv-start は 0 または正の数で指定してください</translation>
    </message>
    <message id="cli.video_export.intro_pv_start">
        <source>PV-preview intro: chart second where the fixed 6.5 s PV + music segment starts (implies --intro).</source>
        <translation>PV プレビューのイントロ: 6.5 秒固定の PV と音楽の区間が始まる譜面上の秒 (--intro を含みます)。</translation>
    </message>
    <message id="cli.video_export.judge_line_scale">
        <source>Judge line size scale.</source>
        <translation>判定線の大きさの倍率。</translation>
    </message>
    <message id="cli.video_export.judge_line_scale_invalid">
        <source>--layout-square-scale must be a positive number</source>
        <translation>--layout-square-scale は正の数で指定してください</translation>
    </message>
    <message id="cli.video_export.object_stats">
        <source>Show object stats HUD in output video.</source>
        <translation>出力動画にオブジェクト統計の HUD を表示します。</translation>
    </message>
    <message id="cli.video_export.outer_brightness">
        <source>Outer background brightness (0.0-1.0).</source>
        <translation>外側の背景の明るさ (0.0-1.0)。</translation>
    </message>
    <message id="cli.video_export.outer_brightness_invalid">
        <source>--brightness-outer must be between 0.0 and 1.0</source>
        <translation>--brightness-outer は 0.0 から 1.0 の間で指定してください</translation>
    </message>
    <message id="cli.video_export.output">
        <source>Output .mp4 file path or output directory.</source>
        <translation>出力する .mp4 ファイルのパス、または出力フォルダー。</translation>
    </message>
    <message id="cli.video_export.preview_seconds">
        <source>Dev: render only the first N seconds of output (e.g. to preview the intro without rendering the whole chart). 0 = full.</source>
        <translation>開発用: 出力の最初の N 秒だけを描画します (例: 譜面全体を描画せずにイントロを確かめる)。0 = すべて。</translation>
    </message>
    <message id="cli.video_export.preview_seconds_invalid">
        <source>--preview-seconds must be a finite number</source>
        <translation>--preview-seconds は有限の数で指定してください</translation>
    </message>
    <message id="cli.video_export.resolution">
        <source>Output resolution. Accepts N (square) or WxH (e.g. 1280x720).</source>
        <translation>出力解像度。N (正方形) または WxH (例: 1280x720) を指定します。</translation>
    </message>
    <message id="cli.video_export.resolution_aspect">
        <source>--resolution currently requires width &gt;= height</source>
        <translation>--resolution は現在、幅 &gt;= 高さである必要があります</translation>
    </message>
    <message id="cli.video_export.resolution_invalid">
        <source>--resolution must be N or WxH (positive integers)</source>
        <translation>--resolution は N または WxH (正の整数) で指定してください</translation>
    </message>
    <message id="cli.video_export.resolution_odd">
        <source>--resolution must have an even width and height; %1x%2 has an odd side</source>
        <translation>--resolution の幅と高さは偶数で指定してください (%1x%2 には奇数の辺があります)</translation>
    </message>
    <message id="cli.video_export.resolution_too_large">
        <source>--resolution must be at most %1 on each side</source>
        <translation>--resolution は各辺 %1 以下で指定してください</translation>
    </message>
    <message id="cli.video_export.run">
        <source>Run single-pass video export and exit.</source>
        <translation>動画を一度だけ書き出して終了します。</translation>
    </message>
    <message id="cli.video_export.skin_wait">
        <source>Max wait milliseconds for async skin loading before export.</source>
        <translation>書き出し前にスキンの非同期読み込みを待つ最大ミリ秒。</translation>
    </message>
    <message id="cli.video_export.skin_wait_invalid">
        <source>--skin-wait-ms must be a non-negative integer</source>
        <translation>--skin-wait-ms は 0 以上の整数で指定してください</translation>
    </message>
    <message id="cli.video_export.smooth_brightness">
        <source>Enable smooth brightness in output video.</source>
        <translation>出力動画で明るさのなめらかな変化を有効にします。</translation>
    </message>
    <message id="cli.video_export.start">
        <source>Export start second.</source>
        <translation>書き出しを始める秒。</translation>
    </message>
    <message id="cli.video_export.start_invalid">
        <source>--start must be a non-negative number</source>
        <translation>--start は 0 以上の数で指定してください</translation>
    </message>
    <message id="cli.video_export.start_too_large">
        <source>--start must be at most %1 seconds</source>
        <translation>--start は %1 秒以下で指定してください</translation>
    </message>
    <message id="cli.video_export.xvfb_failed">
        <source>No display is set (DISPLAY), and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</source>
        <translation>ディスプレイが設定されておらず (DISPLAY)、書き出しが自分で起動する専用の Xvfb 画面も起動できませんでした。DISPLAY に動作中の X サーバーを指定するか、この環境で Xvfb が動作するか確認してください。</translation>
    </message>
    <message id="cli.video_export.xvfb_failed_unreachable">
        <source>No X server answers on the display &quot;%1&quot; that DISPLAY names, and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</source>
        <translation>DISPLAY で指定されたディスプレイ「%1」で応答する X サーバーがなく、書き出しが自分で起動する専用の Xvfb 画面も起動できませんでした。DISPLAY に動作中の X サーバーを指定するか、この環境で Xvfb が動作するか確認してください。</translation>
    </message>
    <message id="cli.video_export.xvfb_missing">
        <source>No display is set (DISPLAY), and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY.</source>
        <translation>ディスプレイが設定されておらず (DISPLAY)、その場合に書き出しが自分で起動する Xvfb も見つかりません。Xvfb (Debian パッケージ xvfb) をインストールするか、DISPLAY を設定してください。</translation>
    </message>
    <message id="cli.video_export.xvfb_missing_unreachable">
        <source>No X server answers on the display &quot;%1&quot; that DISPLAY names, and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY to a running X server.</source>
        <translation>DISPLAY で指定されたディスプレイ「%1」で応答する X サーバーがなく、その場合に書き出しが自分で起動する Xvfb も見つかりません。Xvfb (Debian パッケージ xvfb) をインストールするか、DISPLAY に動作中の X サーバーを指定してください。</translation>
    </message>
    <message id="cli.worker.command_unsupported">
        <source>unsupported export worker command</source>
        <translation>書き出しワーカーが対応していないコマンドです</translation>
    </message>
    <message id="cli.worker.description">
        <source>The export worker that the editor starts for a video export; it reads one job as JSON from standard input.</source>
        <translation>エディターが動画の書き出しのために起動する書き出しワーカーです。標準入力から JSON で 1 件のジョブを読み取ります。</translation>
    </message>
    <message id="cli.worker.dispatch_error">
        <source>internal CLI dispatch error: --export-video-worker not set</source>
        <translation>内部のコマンドライン振り分けエラー: --export-video-worker が指定されていません</translation>
    </message>
    <message id="cli.worker.exception">
        <source>Unhandled export worker exception.</source>
        <translation>書き出しワーカーで処理されない例外が発生しました。</translation>
    </message>
    <message id="cli.worker.payload_empty">
        <source>export worker received empty command payload</source>
        <translation>書き出しワーカーが受け取ったコマンドが空です</translation>
    </message>
    <message id="cli.worker.payload_invalid">
        <source>export worker failed to parse command JSON</source>
        <translation>書き出しワーカーがコマンドの JSON を解析できませんでした</translation>
    </message>
    <message id="cli.worker.prepare_failed">
        <source>Failed to prepare export task.</source>
        <translation>書き出しタスクを準備できませんでした。</translation>
    </message>
    <message id="cli.worker.run">
        <source>Run background export worker and exit.</source>
        <translation>バックグラウンドの書き出しワーカーを実行して終了します。</translation>
    </message>
    <message id="cli.worker.stdin_failed">
        <source>failed to open stdin for export worker</source>
        <translation>書き出しワーカーの標準入力を開けませんでした</translation>
    </message>
    <message id="cli.worker_error">
        <source>Worker error: %1</source>
        <translation>ワーカーエラー: %1</translation>
    </message>
    <message id="color_picker.open">
        <source>Pick color</source>
        <translation>色を選択</translation>
    </message>
    <message id="cover.a_cover_holds_at_most_layers">
        <source>A cover holds at most %1 layers; remove one to add another.</source>
        <translation>カバーに置けるレイヤーは最大 %1 個です。追加するには、いずれかを削除してください。</translation>
    </message>
    <message id="cover.add_chart_frame">
        <source>Add chart frame</source>
        <translation>譜面フレームを追加</translation>
    </message>
    <message id="cover.add_image">
        <source>Add image</source>
        <translation>画像を追加</translation>
    </message>
    <message id="cover.add_layer">
        <source>Add ▾</source>
        <translation>追加 ▾</translation>
    </message>
    <message id="cover.add_text">
        <source>Add text</source>
        <translation>テキストを追加</translation>
    </message>
    <message id="cover.apply_preset">
        <source>Apply preset</source>
        <translation>プリセットを適用</translation>
    </message>
    <message id="cover.background">
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message id="cover.background_reason.device">
        <source>it is a device, not an image file.</source>
        <translation>画像ファイルではなくデバイスです。</translation>
    </message>
    <message id="cover.background_reason.fifo">
        <source>it is a named pipe (FIFO), not an image file.</source>
        <translation>画像ファイルではなく名前付きパイプ (FIFO) です。</translation>
    </message>
    <message id="cover.background_reason.folder">
        <source>it is a folder, not an image file.</source>
        <translation>画像ファイルではなくフォルダーです。</translation>
    </message>
    <message id="cover.background_reason.other">
        <source>it is not a regular file.</source>
        <translation>通常のファイルではありません。</translation>
    </message>
    <message id="cover.background_reason.socket">
        <source>it is a socket, not an image file.</source>
        <translation>画像ファイルではなくソケットです。</translation>
    </message>
    <message id="cover.blur_background">
        <source>Blur background</source>
        <translation>背景をぼかす</translation>
    </message>
    <message id="cover.bold">
        <source>Bold</source>
        <translation>太字</translation>
    </message>
    <message id="cover.brightness">
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message id="cover.bring_to_front">
        <source>Bring to Front</source>
        <translation>最前面へ</translation>
    </message>
    <message id="cover.browse">
        <source>Browse…</source>
        <translation>参照…</translation>
    </message>
    <message id="cover.canvas">
        <source>Canvas</source>
        <translation>キャンバス</translation>
    </message>
    <message id="cover.card_chart_frame">
        <source>Card + chart frame</source>
        <translation>カード + 譜面フレーム</translation>
    </message>
    <message id="cover.card_drop_shadow">
        <source>Card drop shadow</source>
        <translation>カードの影</translation>
    </message>
    <message id="cover.centered_card_default">
        <source>Centered card (default)</source>
        <translation>中央のカード（既定）</translation>
    </message>
    <message id="cover.chart_frame">
        <source>Chart frame</source>
        <translation>譜面フレーム</translation>
    </message>
    <message id="cover.chart_frame_options">
        <source>Chart frame options</source>
        <translation>譜面フレームの設定</translation>
    </message>
    <message id="cover.chart_frame_render_failed">
        <source>could not render one or more chart frames</source>
        <translation>1 つ以上の譜面フレームを描画できませんでした</translation>
    </message>
    <message id="cover.chart_type">
        <source>Chart type</source>
        <translation>譜面タイプ</translation>
    </message>
    <message id="cover.choose_background_image">
        <source>Choose background image</source>
        <translation>背景画像を選択</translation>
    </message>
    <message id="cover.choose_image">
        <source>Choose image</source>
        <translation>画像を選択</translation>
    </message>
    <message id="cover.clear_recent">
        <source>Clear recent</source>
        <translation>履歴を消去</translation>
    </message>
    <message id="cover.could_not_read_the_layout">
        <source>Could not read the layout file.</source>
        <translation>レイアウトファイルを読み込めませんでした。</translation>
    </message>
    <message id="cover.could_not_render_the_chart">
        <source>Could not render the chart frame.</source>
        <translation>譜面フレームを描画できませんでした。</translation>
    </message>
    <message id="cover.could_not_write_the_layout">
        <source>Could not write the layout file.</source>
        <translation>レイアウトファイルを書き込めませんでした。</translation>
    </message>
    <message id="cover.cover_export_completed">
        <source>Cover export completed.</source>
        <translation>カバーの書き出しが完了しました。</translation>
    </message>
    <message id="cover.cover_export_failed_1">
        <source>Cover export failed:
%1</source>
        <translation>カバーの書き出しに失敗しました:
%1</translation>
    </message>
    <message id="cover.cover_layout_vorcover">
        <source>Cover layout (*.vorcover)</source>
        <translation>カバーレイアウト (*.vorcover)</translation>
    </message>
    <message id="cover.custom_image">
        <source>Custom image</source>
        <translation>カスタム画像</translation>
    </message>
    <message id="cover.delete_layer">
        <source>Delete layer</source>
        <translation>レイヤーを削除</translation>
    </message>
    <message id="cover.delete_preset">
        <source>Delete preset</source>
        <translation>プリセットを削除</translation>
    </message>
    <message id="cover.difficulty_card">
        <source>Difficulty card</source>
        <translation>難易度カード</translation>
    </message>
    <message id="cover.difficulty_card_options">
        <source>Difficulty card options</source>
        <translation>難易度カードの設定</translation>
    </message>
    <message id="cover.dual_chart_frame_collage">
        <source>Dual chart-frame collage</source>
        <translation>2 枚の譜面フレームのコラージュ</translation>
    </message>
    <message id="cover.duplicate_layer">
        <source>Duplicate layer</source>
        <translation>レイヤーを複製</translation>
    </message>
    <message id="cover.export">
        <source>Export</source>
        <translation>書き出す</translation>
    </message>
    <message id="cover.export_cover">
        <source>Export Cover</source>
        <translation>カバーを書き出す</translation>
    </message>
    <message id="cover.font">
        <source>Font</source>
        <translation>フォント</translation>
    </message>
    <message id="cover.frame_time">
        <source>Frame time</source>
        <translation>フレーム時刻</translation>
    </message>
    <message id="cover.hide">
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message id="cover.image_file">
        <source>Image file</source>
        <translation>画像ファイル</translation>
    </message>
    <message id="cover.image_layer">
        <source>Image</source>
        <translation>画像</translation>
    </message>
    <message id="cover.image_options">
        <source>Image options</source>
        <translation>画像の設定</translation>
    </message>
    <message id="cover.images_png_jpg_jpeg_bmp">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>画像 (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message id="cover.import_cover_layout">
        <source>Import cover layout</source>
        <translation>カバーのレイアウトを読み込む</translation>
    </message>
    <message id="cover.import_layout_2">
        <source>Import layout</source>
        <translation>レイアウトを読み込む</translation>
    </message>
    <message id="cover.import_layout_file">
        <source>Import layout file…</source>
        <translation>レイアウトファイルを読み込む…</translation>
    </message>
    <message id="cover.inner">
        <source>Inner</source>
        <translation>内側</translation>
    </message>
    <message id="cover.inner_bg">
        <source>Inner bg</source>
        <translation>内側の背景</translation>
    </message>
    <message id="cover.inner_pv_fill">
        <source>PV (fill)</source>
        <translation>PV (全体を埋める)</translation>
    </message>
    <message id="cover.inner_pv_fit">
        <source>PV (fit)</source>
        <translation>PV (全体を表示)</translation>
    </message>
    <message id="cover.jacket">
        <source>Jacket</source>
        <translation>ジャケット</translation>
    </message>
    <message id="cover.keep_size_ellipsis">
        <source>Ellipsis (…)</source>
        <translation>省略 (…)</translation>
    </message>
    <message id="cover.layer">
        <source>Layer</source>
        <translation>レイヤー</translation>
    </message>
    <message id="cover.layer_hidden">
        <source>Hidden</source>
        <translation>非表示</translation>
    </message>
    <message id="cover.layers">
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message id="cover.layout">
        <source>Layout ▾</source>
        <translation>レイアウト ▾</translation>
    </message>
    <message id="cover.level_as_text">
        <source>Level as text</source>
        <translation>レベルを文字で表示</translation>
    </message>
    <message id="cover.lock">
        <source>Lock</source>
        <translation>ロック</translation>
    </message>
    <message id="cover.long_text_label">
        <source>Long text</source>
        <translation>長いテキスト</translation>
    </message>
    <message id="cover.manage_presets">
        <source>Manage presets...</source>
        <translation>プリセットの管理...</translation>
    </message>
    <message id="cover.move_down">
        <source>Move down</source>
        <translation>下へ移動</translation>
    </message>
    <message id="cover.move_up">
        <source>Move up</source>
        <translation>上へ移動</translation>
    </message>
    <message id="cover.no_difficulty_selected">
        <source>No difficulty is selected, so the cover cannot be exported.</source>
        <translation>難易度が選択されていないため、カバーを書き出せません。</translation>
    </message>
    <message id="cover.no_presets">
        <source>No saved presets</source>
        <translation>保存されたプリセットはありません</translation>
    </message>
    <message id="cover.no_recent_files">
        <source>(No recent files)</source>
        <translation>(最近使ったファイルはありません)</translation>
    </message>
    <message id="cover.opacity">
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message id="cover.open_recent">
        <source>Open recent</source>
        <translation>最近使ったファイル</translation>
    </message>
    <message id="cover.output">
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message id="cover.play_pause_space">
        <source>Play / pause (Space)</source>
        <translation>再生 / 一時停止 (Space)</translation>
    </message>
    <message id="cover.preset_name">
        <source>Preset name:</source>
        <translation>プリセット名:</translation>
    </message>
    <message id="cover.presets">
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message id="cover.pure_chart_frame">
        <source>Pure chart frame</source>
        <translation>譜面フレームのみ</translation>
    </message>
    <message id="cover.rename_preset">
        <source>Rename preset</source>
        <translation>プリセット名を変更</translation>
    </message>
    <message id="cover.reset_discards_all_current_layers">
        <source>Reset discards all current layers and positions. Continue?</source>
        <translation>リセットすると現在のレイヤーと位置がすべて失われます。続行しますか？</translation>
    </message>
    <message id="cover.reset_layout">
        <source>Reset layout</source>
        <translation>レイアウトをリセット</translation>
    </message>
    <message id="cover.reset_to_default">
        <source>Reset to default…</source>
        <translation>既定に戻す…</translation>
    </message>
    <message id="cover.rotation">
        <source>Rotation</source>
        <translation>回転</translation>
    </message>
    <message id="cover.save_cover_layout">
        <source>Save cover layout</source>
        <translation>カバーのレイアウトを保存</translation>
    </message>
    <message id="cover.save_layout_2">
        <source>Save layout</source>
        <translation>レイアウトを保存</translation>
    </message>
    <message id="cover.save_layout_to_file">
        <source>Save layout to file…</source>
        <translation>レイアウトをファイルに保存…</translation>
    </message>
    <message id="cover.save_preset">
        <source>Save preset</source>
        <translation>プリセットを保存</translation>
    </message>
    <message id="cover.select_a_chart_frame_layer">
        <source>Select a chart-frame layer to edit its time</source>
        <translation>譜面フレームのレイヤーを選ぶと時刻を編集できます</translation>
    </message>
    <message id="cover.send_to_back">
        <source>Send to Back</source>
        <translation>最背面へ</translation>
    </message>
    <message id="cover.shadow">
        <source>Shadow</source>
        <translation>影</translation>
    </message>
    <message id="cover.show">
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message id="cover.shrink_to_fit">
        <source>Shrink to fit</source>
        <translation>縮小して収める</translation>
    </message>
    <message id="cover.size">
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message id="cover.text_color">
        <source>Color</source>
        <translation>色</translation>
    </message>
    <message id="cover.text_content">
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message id="cover.text_layer_default">
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message id="cover.text_options">
        <source>Text options</source>
        <translation>テキストの設定</translation>
    </message>
    <message id="cover.text_shadow">
        <source>Text shadow</source>
        <translation>文字の影</translation>
    </message>
    <message id="cover.text_shadow_blur">
        <source>Shadow blur</source>
        <translation>影のぼかし</translation>
    </message>
    <message id="cover.text_shadow_color">
        <source>Shadow color</source>
        <translation>影の色</translation>
    </message>
    <message id="cover.text_shadow_opacity">
        <source>Shadow opacity</source>
        <translation>影の不透明度</translation>
    </message>
    <message id="cover.text_shadow_x">
        <source>Shadow X offset</source>
        <translation>影の X オフセット</translation>
    </message>
    <message id="cover.text_shadow_y">
        <source>Shadow Y offset</source>
        <translation>影の Y オフセット</translation>
    </message>
    <message id="cover.text_stroke">
        <source>Text outline</source>
        <translation>文字の縁取り</translation>
    </message>
    <message id="cover.text_stroke_color">
        <source>Outline color</source>
        <translation>縁取りの色</translation>
    </message>
    <message id="cover.text_stroke_width">
        <source>Outline width</source>
        <translation>縁取りの太さ</translation>
    </message>
    <message id="cover.the_custom_background_cannot_be_used">
        <source>The custom background %1 cannot be used: %2 Using the chart jacket instead.</source>
        <translation>カスタム背景 %1 は使用できません: %2 代わりに譜面のジャケットを使用します。</translation>
    </message>
    <message id="cover.the_custom_background_image_was">
        <source>The custom background image was not found; using the chart jacket instead.</source>
        <translation>カスタム背景画像が見つからないため、譜面のジャケットを使用します。</translation>
    </message>
    <message id="cover.the_layout_file_is_not">
        <source>The layout file is not valid JSON.</source>
        <translation>レイアウトファイルが正しい JSON ではありません。</translation>
    </message>
    <message id="cover.the_layout_has_too_many_layers">
        <source>The layout has %1 layers; a cover holds at most %2. Nothing was changed.</source>
        <translation>このレイアウトには %1 個のレイヤーがあります。カバーに置けるのは最大 %2 個です。何も変更されていません。</translation>
    </message>
    <message id="cover.this_difficulty_has_no_chart">
        <source>This difficulty has no chart notes to render.</source>
        <translation>この難易度には描画できるノーツがありません。</translation>
    </message>
    <message id="cover.this_file_is_not_a">
        <source>This file is not a Vorlane cover layout.</source>
        <translation>このファイルは Vorlane のカバーレイアウトではありません。</translation>
    </message>
    <message id="cover.this_preset_needs_a_renderable">
        <source>This preset needs a renderable chart frame</source>
        <translation>このプリセットには描画できる譜面フレームが必要です</translation>
    </message>
    <message id="cover.transparency">
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message id="cover.transparent">
        <source>Transparent</source>
        <translation>透明</translation>
    </message>
    <message id="cover.unlock">
        <source>Unlock</source>
        <translation>ロック解除</translation>
    </message>
    <message id="cover.window.title">
        <source>Cover Editor</source>
        <translation>カバーエディター</translation>
    </message>
    <message id="cover.window_creation_failed">
        <source>Failed to create the cover export window.</source>
        <translation>カバー書き出しウィンドウを作成できませんでした。</translation>
    </message>
    <message id="crash_recovery.notice.autosave_failed">
        <source>%1 Until %2 can be written again, unsaved changes have no backup: save often.</source>
        <translation>%1 %2 に再び書き込めるようになるまで、未保存の変更はバックアップされません。こまめに保存してください。</translation>
    </message>
    <message id="crash_recovery.notice.autosave_failed_title">
        <source>Autosave failed</source>
        <translation>自動保存に失敗しました</translation>
    </message>
    <message id="crash_recovery.notice.open_elsewhere">
        <source>This chart is also open in another Vorlane window, with unsaved changes. Each window keeps its own backups, but saving in one replaces what was saved in the other.</source>
        <translation>この譜面は別の Vorlane ウィンドウでも開かれていて、保存されていない変更があります。バックアップはウィンドウごとに保存されますが、一方で保存すると、もう一方で保存した内容は置き換えられます。</translation>
    </message>
    <message id="crash_recovery.notice.open_elsewhere_title">
        <source>Open in another window</source>
        <translation>別のウィンドウで開かれています</translation>
    </message>
    <message id="crash_recovery.notice.snapshot_too_large">
        <source>%1 is too large to be kept safe against a crash (%2 MB, the limit is %3 MB). Save it often.</source>
        <translation>%1 は大きすぎるため、クラッシュに備えた保護ができません（%2 MB、上限は %3 MB）。こまめに保存してください。</translation>
    </message>
    <message id="crash_recovery.notice.title">
        <source>Crash protection is off</source>
        <translation>クラッシュ保護が無効です</translation>
    </message>
    <message id="crash_recovery.notice.user_backup_folder">
        <source>Backups for this chart are kept in %1</source>
        <translation>この譜面のバックアップは %1 に保存されます</translation>
    </message>
    <message id="crash_recovery.notice.user_backup_folder_title">
        <source>Backup folder</source>
        <translation>バックアップの保存先</translation>
    </message>
    <message id="dialog.batch_export.chart_folders">
        <source>Chart Folders</source>
        <translation>譜面フォルダー</translation>
    </message>
    <message id="dialog.batch_export.clear">
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message id="dialog.batch_export.difficulty">
        <source>Difficulty</source>
        <translation>難易度</translation>
    </message>
    <message id="dialog.batch_export.drop_folders">
        <source>Drop chart folders here to add them</source>
        <translation>譜面フォルダーをここにドロップして追加</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_duration">
        <source>Failed to determine export duration for this chart.</source>
        <translation>この譜面の書き出し時間を決められませんでした。</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_first">
        <source>Invalid &amp;first value in chart metadata.</source>
        <translation>譜面情報の &amp;first の値が正しくありません。</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_folder">
        <source>The selected path is not a valid folder.</source>
        <translation>選んだパスは有効なフォルダーではありません。</translation>
    </message>
    <message id="dialog.batch_export.error.missing_chart_file">
        <source>Missing maidata.txt.</source>
        <translation>maidata.txt がありません。</translation>
    </message>
    <message id="dialog.batch_export.error.missing_requested_difficulty">
        <source>Requested difficulty is missing.</source>
        <translation>指定した難易度がありません。</translation>
    </message>
    <message id="dialog.batch_export.error.missing_track_file">
        <source>Missing track.mp3.</source>
        <translation>track.mp3 がありません。</translation>
    </message>
    <message id="dialog.batch_export.error.no_chart_dirs">
        <source>Please add at least one chart folder.</source>
        <translation>譜面フォルダーを1つ以上追加してください。</translation>
    </message>
    <message id="dialog.batch_export.error.no_difficulties">
        <source>Please select at least one difficulty.</source>
        <translation>難易度を1つ以上選んでください。</translation>
    </message>
    <message id="dialog.batch_export.error.no_output_dir">
        <source>Please choose an output folder.</source>
        <translation>出力フォルダーを選んでください。</translation>
    </message>
    <message id="dialog.batch_export.error.no_selected_difficulties_in_folder">
        <source>None of the selected difficulties exist in this folder: %1</source>
        <translation>選んだ難易度はこのフォルダーにひとつもありません: %1</translation>
    </message>
    <message id="dialog.batch_export.error.output_dir_create_failed">
        <source>Failed to create output folder.</source>
        <translation>出力フォルダーを作成できませんでした。</translation>
    </message>
    <message id="dialog.batch_export.error.read_chart_failed">
        <source>Failed to read %1.</source>
        <translation>%1 を読み込めませんでした。</translation>
    </message>
    <message id="dialog.batch_export.error.validation_failed_count">
        <source>Syntax check failed with %1 error(s).</source>
        <translation>構文チェックで %1 件のエラーが見つかりました。</translation>
    </message>
    <message id="dialog.batch_export.error.validation_failed_detail">
        <source>Syntax check failed: %1</source>
        <translation>構文チェックに失敗しました: %1</translation>
    </message>
    <message id="dialog.batch_export.message.canceled">
        <source>Batch export canceled.</source>
        <translation>一括書き出しを中止しました。</translation>
    </message>
    <message id="dialog.batch_export.message.output_files">
        <source>Output files:</source>
        <translation>出力ファイル：</translation>
    </message>
    <message id="dialog.batch_export.message.partial_failed">
        <source>Batch export finished with failures.
Succeeded: %1
Failed: %2</source>
        <translation>一括書き出しは一部失敗しました。
成功：%1
失敗：%2</translation>
    </message>
    <message id="dialog.batch_export.message.success">
        <source>Batch export completed: %1 file(s).</source>
        <translation>一括書き出しが完了しました：%1 個のファイル。</translation>
    </message>
    <message id="dialog.batch_export.no_chart_folders">
        <source>No chart folders added</source>
        <translation>譜面フォルダーがありません</translation>
    </message>
    <message id="dialog.batch_export.progress.exporting_named">
        <source>Exporting %1/%2
%3</source>
        <translation>書き出し中 %1/%2
%3</translation>
    </message>
    <message id="dialog.batch_export.select_charts">
        <source>Select Chart Folders</source>
        <translation>譜面フォルダーを選択</translation>
    </message>
    <message id="dialog.batch_export.select_folder">
        <source>Select Folder</source>
        <translation>フォルダーを選択</translation>
    </message>
    <message id="dialog.normalize.apply">
        <source>Format</source>
        <translation>整形</translation>
    </message>
    <message id="dialog.normalize.compact_single_line">
        <source>Compact format</source>
        <translation>コンパクト形式</translation>
    </message>
    <message id="dialog.normalize.segment_preserving">
        <source>Preserve segments</source>
        <translation>区切りを保持</translation>
    </message>
    <message id="dialog.preferences.background.choose">
        <source>Choose...</source>
        <translation>選択...</translation>
    </message>
    <message id="dialog.preferences.background.clear">
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message id="dialog.preferences.background.file_picker_unavailable">
        <source>The image picker is unavailable.</source>
        <translation>画像の選択ダイアログを開けません。</translation>
    </message>
    <message id="dialog.preferences.background.image_error">
        <source>The selected image cannot be read.</source>
        <translation>選択した画像を読み込めません。</translation>
    </message>
    <message id="dialog.preferences.background.image_filter">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>画像 (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message id="dialog.preferences.background.position">
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message id="dialog.preferences.background.position.bottom">
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message id="dialog.preferences.background.position.center">
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message id="dialog.preferences.background.position.left">
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message id="dialog.preferences.background.position.left_bottom">
        <source>Left Bottom</source>
        <translation>左下</translation>
    </message>
    <message id="dialog.preferences.background.position.left_top">
        <source>Left Top</source>
        <translation>左上</translation>
    </message>
    <message id="dialog.preferences.background.position.right">
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message id="dialog.preferences.background.position.right_bottom">
        <source>Right Bottom</source>
        <translation>右下</translation>
    </message>
    <message id="dialog.preferences.background.position.right_top">
        <source>Right Top</source>
        <translation>右上</translation>
    </message>
    <message id="dialog.preferences.background.position.top">
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message id="dialog.preferences.background.scale.center">
        <source>Center</source>
        <translation>中央に配置</translation>
    </message>
    <message id="dialog.preferences.background.scale.contain">
        <source>Contain</source>
        <translation>全体を表示</translation>
    </message>
    <message id="dialog.preferences.background.scale.cover">
        <source>Cover</source>
        <translation>全体を覆う</translation>
    </message>
    <message id="dialog.preferences.background.scale.repeat">
        <source>Repeat</source>
        <translation>並べて表示</translation>
    </message>
    <message id="dialog.preferences.background.scale.stretch">
        <source>Stretch</source>
        <translation>引き伸ばし</translation>
    </message>
    <message id="dialog.preferences.background_group">
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message id="dialog.preferences.blur_materials">
        <source>Blur materials</source>
        <translation>ぼかし効果</translation>
    </message>
    <message id="dialog.preferences.editor_font_size">
        <source>Text Font Size</source>
        <translation>文字サイズ</translation>
    </message>
    <message id="dialog.preferences.editor_group">
        <source>Editor</source>
        <translation>エディター</translation>
    </message>
    <message id="dialog.preferences.editor_line_spacing">
        <source>Line Spacing</source>
        <translation>行間</translation>
    </message>
    <message id="dialog.preferences.font.default">
        <source>Default font</source>
        <translation>既定のフォント</translation>
    </message>
    <message id="dialog.preferences.font.family">
        <source>Chart text font</source>
        <translation>譜面テキストのフォント</translation>
    </message>
    <message id="dialog.preferences.font.monospace">
        <source>Monospace</source>
        <translation>等幅</translation>
    </message>
    <message id="dialog.preferences.font.reset">
        <source>Restore default</source>
        <translation>既定に戻す</translation>
    </message>
    <message id="dialog.preferences.font.sample">
        <source>Example chart comment</source>
        <translation>譜面コメントの例</translation>
    </message>
    <message id="dialog.preferences.font.search">
        <source>Search installed fonts…</source>
        <translation>インストール済みフォントを検索…</translation>
    </message>
    <message id="dialog.preferences.group.appearance">
        <source>Appearance</source>
        <translation>外観</translation>
    </message>
    <message id="dialog.preferences.group.background_image">
        <source>Background image</source>
        <translation>背景画像</translation>
    </message>
    <message id="dialog.preferences.group.chart_transforms">
        <source>Chart transforms</source>
        <translation>譜面変換</translation>
    </message>
    <message id="dialog.preferences.group.editing_aids">
        <source>Editing aids</source>
        <translation>編集の補助</translation>
    </message>
    <message id="dialog.preferences.group.input">
        <source>Input</source>
        <translation>入力</translation>
    </message>
    <message id="dialog.preferences.group.playback">
        <source>Playback</source>
        <translation>再生</translation>
    </message>
    <message id="dialog.preferences.group.presentation">
        <source>Presentation</source>
        <translation>表示</translation>
    </message>
    <message id="dialog.preferences.group.rendering">
        <source>Rendering</source>
        <translation>描画</translation>
    </message>
    <message id="dialog.preferences.group.timeline">
        <source>Timeline</source>
        <translation>タイムライン</translation>
    </message>
    <message id="dialog.preferences.group.typography">
        <source>Typography</source>
        <translation>文字</translation>
    </message>
    <message id="dialog.preferences.group.video">
        <source>Video</source>
        <translation>動画</translation>
    </message>
    <message id="dialog.preferences.group.workspace">
        <source>Workspace</source>
        <translation>ワークスペース</translation>
    </message>
    <message id="dialog.preferences.interface_layout">
        <source>Interface layout</source>
        <translation>画面レイアウト</translation>
    </message>
    <message id="dialog.preferences.language">
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message id="dialog.preferences.language.chinese">
        <source>Simplified Chinese</source>
        <translation>簡体字中国語</translation>
    </message>
    <message id="dialog.preferences.language.english">
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message id="dialog.preferences.language.japanese">
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message id="dialog.preferences.language.system">
        <source>Follow System</source>
        <translation>システムに従う</translation>
    </message>
    <message id="dialog.preferences.layout.editor_preview">
        <source>Editor | Preview</source>
        <translation>エディター | プレビュー</translation>
    </message>
    <message id="dialog.preferences.layout.preview_editor">
        <source>Preview | Editor</source>
        <translation>プレビュー | エディター</translation>
    </message>
    <message id="dialog.preferences.performance_group">
        <source>Performance</source>
        <translation>パフォーマンス</translation>
    </message>
    <message id="dialog.preferences.shortcuts_group">
        <source>Shortcuts</source>
        <translation>ショートカット</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode">
        <source>Navigation mode</source>
        <translation>ナビゲーションモード</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode.efficient">
        <source>Classic (1.x)</source>
        <translation>クラシック (1.x)</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode.standard">
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message id="dialog.preferences.theme.catppuccin_latte">
        <source>Latte</source>
        <translation>Latte</translation>
    </message>
    <message id="dialog.preferences.theme.catppuccin_mocha">
        <source>Mocha</source>
        <translation>Mocha</translation>
    </message>
    <message id="dialog.preferences.theme.comment_sample">
        <source>Comment</source>
        <translation>コメント</translation>
    </message>
    <message id="dialog.preferences.theme.dark">
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message id="dialog.preferences.theme.dark_palette">
        <source>Dark theme</source>
        <translation>ダークテーマ</translation>
    </message>
    <message id="dialog.preferences.theme.default_dark">
        <source>Default Dark</source>
        <translation>デフォルト ダーク</translation>
    </message>
    <message id="dialog.preferences.theme.default_light">
        <source>Default Light</source>
        <translation>デフォルト ライト</translation>
    </message>
    <message id="dialog.preferences.theme.dracula">
        <source>Dracula</source>
        <translation>Dracula</translation>
    </message>
    <message id="dialog.preferences.theme.forest">
        <source>Si-callion</source>
        <translation>Si-callion</translation>
    </message>
    <message id="dialog.preferences.theme.lavender">
        <source>Lavender</source>
        <translation>ラベンダー</translation>
    </message>
    <message id="dialog.preferences.theme.legacy_dark">
        <source>Classic Dark</source>
        <translation>クラシック ダーク</translation>
    </message>
    <message id="dialog.preferences.theme.legacy_light">
        <source>Classic Light</source>
        <translation>クラシック ライト</translation>
    </message>
    <message id="dialog.preferences.theme.light">
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message id="dialog.preferences.theme.light_palette">
        <source>Light theme</source>
        <translation>ライトテーマ</translation>
    </message>
    <message id="dialog.preferences.theme.midnight">
        <source>Midnight</source>
        <translation>ミッドナイト</translation>
    </message>
    <message id="dialog.preferences.theme.mode">
        <source>Appearance</source>
        <translation>外観</translation>
    </message>
    <message id="dialog.preferences.theme.noah">
        <source>Noa</source>
        <translation>Noa</translation>
    </message>
    <message id="dialog.preferences.theme.nord">
        <source>Nord</source>
        <translation>Nord</translation>
    </message>
    <message id="dialog.preferences.theme.paper">
        <source>Warm Paper</source>
        <translation>ウォームペーパー</translation>
    </message>
    <message id="dialog.preferences.theme.sky">
        <source>Sky Blue</source>
        <translation>スカイブルー</translation>
    </message>
    <message id="dialog.preferences.theme.system">
        <source>Follow System</source>
        <translation>システムに従う</translation>
    </message>
    <message id="dialog.preferences.theme.tokyo_night">
        <source>Tokyo Night</source>
        <translation>Tokyo Night</translation>
    </message>
    <message id="dialog.preferences.theme.yuzu">
        <source>Yuzu</source>
        <translation>ゆず</translation>
    </message>
    <message id="dialog.preferences.title">
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message id="dialog.preferences.ui_scale">
        <source>Interface zoom</source>
        <translation>インターフェースの拡大率</translation>
    </message>
    <message id="dialog.preferences.update.auto_check">
        <source>Check for updates at startup</source>
        <translation>起動時に更新を確認</translation>
    </message>
    <message id="dialog.preferences.update.check_now">
        <source>Check now</source>
        <translation>今すぐ確認</translation>
    </message>
    <message id="dialog.preferences.update.failed">
        <source>Check failed. Try again later.</source>
        <translation>確認できませんでした。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="dialog.preferences.update.last_check">
        <source>Last checked: %1</source>
        <translation>最終確認: %1</translation>
    </message>
    <message id="dialog.preferences.update.no_package">
        <source>No update package for this platform</source>
        <translation>このプラットフォーム向けの更新パッケージはありません</translation>
    </message>
    <message id="dialog.preferences.update.up_to_date">
        <source>You are up to date</source>
        <translation>最新の状態です</translation>
    </message>
    <message id="dialog.preferences.updates_group">
        <source>Updates</source>
        <translation>更新</translation>
    </message>
    <message id="dialog.render_settings.audio.answer">
        <source>Answer Sound</source>
        <translation>アンサー音</translation>
    </message>
    <message id="dialog.render_settings.audio.break">
        <source>Break</source>
        <translation>Break</translation>
    </message>
    <message id="dialog.render_settings.audio.break_slide">
        <source>Break Slide</source>
        <translation>Break Slide</translation>
    </message>
    <message id="dialog.render_settings.audio.ex">
        <source>EX</source>
        <translation>EX</translation>
    </message>
    <message id="dialog.render_settings.audio.firework">
        <source>Hanabi</source>
        <translation>花火</translation>
    </message>
    <message id="dialog.render_settings.audio.global">
        <source>Global Volume</source>
        <translation>全体音量</translation>
    </message>
    <message id="dialog.render_settings.audio.intro">
        <source>Export Intro</source>
        <translation>エクスポートのイントロ</translation>
    </message>
    <message id="dialog.render_settings.audio.slide">
        <source>Slide</source>
        <translation>Slide</translation>
    </message>
    <message id="dialog.render_settings.audio.tap">
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message id="dialog.render_settings.audio.touch">
        <source>Touch</source>
        <translation>Touch</translation>
    </message>
    <message id="dialog.render_settings.audio.track">
        <source>Track</source>
        <translation>楽曲</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display">
        <source>Center Display</source>
        <translation>中央表示</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_dx_minus_100">
        <source>ACHIEVEMENT DX (100-)</source>
        <translation>ACHIEVEMENT DX (100-)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_dx_minus_101">
        <source>ACHIEVEMENT DX (101-)</source>
        <translation>ACHIEVEMENT DX (101-)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_dx_plus">
        <source>ACHIEVEMENT DX (+)</source>
        <translation>ACHIEVEMENT DX (+)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_finale_plus">
        <source>ACHIEVEMENT FINALE (+)</source>
        <translation>ACHIEVEMENT FINALE (+)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.combo">
        <source>Combo</source>
        <translation>コンボ</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.dx_score_minus">
        <source>DX SCORE (-)</source>
        <translation>DX SCORE (-)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.dx_score_plus">
        <source>DX SCORE (+)</source>
        <translation>DX SCORE (+)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.off">
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message id="dialog.render_settings.gameplay.force_labeled_judge_line_when_paused">
        <source>Show judge area while preview is paused</source>
        <translation>プレビューの一時停止中は判定エリアを表示</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect">
        <source>Judge Effect Display</source>
        <translation>判定エフェクトの表示</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.break">
        <source>break</source>
        <translation>ブレイク</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.slide">
        <source>slide</source>
        <translation>スライド</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.tap">
        <source>tap</source>
        <translation>タップ</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.touch">
        <source>touch</source>
        <translation>タッチ</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line">
        <source>Judge Line</source>
        <translation>判定ライン</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.area">
        <source>Judge Area</source>
        <translation>判定エリア</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.area_labeled">
        <source>Judge Area (Labeled)</source>
        <translation>判定エリア（ラベル付き）</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.line">
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.point">
        <source>Point</source>
        <translation>ポイント</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order">
        <source>Slide Stack Order</source>
        <translation>スライドの重なり順</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order.dx_style">
        <source>DX Style</source>
        <translation>DX スタイル</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order.finale_style">
        <source>FiNALE Style</source>
        <translation>FiNALE スタイル</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance">
        <source>Tap Judge Text Distance</source>
        <translation>タップ判定文字の距離</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.inner">
        <source>Inner</source>
        <translation>内側</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.middle">
        <source>Middle</source>
        <translation>中間</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.outer">
        <source>Outer</source>
        <translation>外側</translation>
    </message>
    <message id="dialog.render_settings.gameplay_group">
        <source>Gameplay Settings</source>
        <translation>ゲームプレイ設定</translation>
    </message>
    <message id="dialog.render_settings.music.default_intro_sound">
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message id="dialog.render_settings.music.intro_sound">
        <source>Intro music</source>
        <translation>イントロ音楽</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.120">
        <source>120 FPS</source>
        <translation>120 FPS</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.30">
        <source>30 FPS</source>
        <translation>30 FPS</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.60">
        <source>60 FPS</source>
        <translation>60 FPS</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.display">
        <source>Display Refresh Rate</source>
        <translation>ディスプレイのリフレッシュレート</translation>
    </message>
    <message id="dialog.render_settings.preview.debug">
        <source>Show preview debug info</source>
        <translation>プレビューのデバッグ情報を表示</translation>
    </message>
    <message id="dialog.render_settings.preview_group">
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message id="dialog.render_settings.skin_group">
        <source>Skin Settings</source>
        <translation>スキン設定</translation>
    </message>
    <message id="dialog.render_settings.video.brightness">
        <source>Background/PV Brightness</source>
        <translation>背景/PV の明るさ</translation>
    </message>
    <message id="dialog.render_settings.video.brightness_inner">
        <source>Inner Brightness</source>
        <translation>内側の明るさ</translation>
    </message>
    <message id="dialog.render_settings.video.brightness_outer">
        <source>Outer Brightness</source>
        <translation>外側の明るさ</translation>
    </message>
    <message id="dialog.render_settings.video.firework_brightness">
        <source>Firework brightness</source>
        <translation>花火の明るさ</translation>
    </message>
    <message id="dialog.render_settings.video.layout_square_scale">
        <source>Stage Display Scale</source>
        <translation>ステージの表示倍率</translation>
    </message>
    <message id="dialog.render_settings.video.scale.fill">
        <source>Fill (crop if needed)</source>
        <translation>全体に拡大（必要なら切り抜き）</translation>
    </message>
    <message id="dialog.render_settings.video.scale.fit">
        <source>Fit (keep full image, may letterbox)</source>
        <translation>全体を収める（余白が出ることあり）</translation>
    </message>
    <message id="dialog.render_settings.video.scale.inner_circle_fit_outer_fill">
        <source>Inner 1:1 Fit + Outer Fill</source>
        <translation>内側を 1:1 に収め + 外側を埋める</translation>
    </message>
    <message id="dialog.render_settings.video.scale.square_fit">
        <source>1:1 Fit (center square)</source>
        <translation>1:1 に収める（中央の正方形）</translation>
    </message>
    <message id="dialog.render_settings.video.scale_mode">
        <source>Background / PV Scale Mode</source>
        <translation>背景 / PV の拡大方法</translation>
    </message>
    <message id="dialog.render_settings.video.skin">
        <source>Skin</source>
        <translation>スキン</translation>
    </message>
    <message id="dialog.render_settings.video.skin.dx">
        <source>DX</source>
        <translation>DX</translation>
    </message>
    <message id="dialog.render_settings.video.skin.import">
        <source>Import...</source>
        <translation>取り込む...</translation>
    </message>
    <message id="dialog.render_settings.video.skin.standard">
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message id="dialog.render_settings.video.smooth_brightness">
        <source>Smooth brightness</source>
        <translation>明るさを滑らかに変化</translation>
    </message>
    <message id="dialog.render_settings.video.tap_flow_speed">
        <source>Tap Flow Speed</source>
        <translation>タップの流れる速さ</translation>
    </message>
    <message id="dialog.render_settings.video.touch_flow_speed">
        <source>Touch Flow Speed</source>
        <translation>タッチの流れる速さ</translation>
    </message>
    <message id="dialog.render_settings.video.touch_pad_authoring_shortcut">
        <source>Enable touch click input</source>
        <translation>タッチのクリック入力を有効にする</translation>
    </message>
    <message id="dialog.render_settings.visual_group">
        <source>Visual Settings</source>
        <translation>表示設定</translation>
    </message>
    <message id="dialog.restore_backup.abnormal_exit_confirm">
        <source>Vorlane did not exit normally last time.

Restore the backup from %1?</source>
        <translation>前回 Vorlane は正常に終了しませんでした。

%1 のバックアップを復元しますか？</translation>
    </message>
    <message id="dialog.restore_backup.confirm">
        <source>Restore the backup from %1?</source>
        <translation>%1 のバックアップを復元しますか？</translation>
    </message>
    <message id="dialog.restore_backup.missing">
        <source>Backup file does not exist:
%1</source>
        <translation>バックアップファイルがありません:
%1</translation>
    </message>
    <message id="dialog.restore_backup.other_editor_confirm">
        <source>Another Vorlane window also had unsaved changes in this chart.

Restore its backup from %1? The text shown now stays in the backups.</source>
        <translation>別の Vorlane ウィンドウにも、この譜面の保存されていない変更がありました。

%1 のバックアップを復元しますか？今表示されている内容はバックアップに残ります。</translation>
    </message>
    <message id="dialog.restore_backup.read_failed">
        <source>Cannot read backup file:
%1</source>
        <translation>バックアップファイルを読み込めません:
%1</translation>
    </message>
    <message id="dialog.restore_backup.title">
        <source>Restore Backup</source>
        <translation>バックアップの復元</translation>
    </message>
    <message id="dialog.skin_settings.chart_effect">
        <source>Judge Effect</source>
        <translation>判定エフェクト</translation>
    </message>
    <message id="dialog.skin_settings.chart_effect.standard">
        <source>SD</source>
        <translation>SD</translation>
    </message>
    <message id="dialog.skin_settings.chart_effect.starry">
        <source>DX</source>
        <translation>DX</translation>
    </message>
    <message id="dialog.skin_settings.firework">
        <source>Firework effect</source>
        <translation>花火エフェクト</translation>
    </message>
    <message id="dialog.skin_settings.firework.modern">
        <source>Modern</source>
        <translation>モダン</translation>
    </message>
    <message id="dialog.skin_settings.firework.standard">
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message id="dialog.skin_settings.open_directory">
        <source>Open Directory</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message id="dialog.unsaved_changes.message">
        <source>Current document has unsaved changes. Save before continue?</source>
        <translation>現在のドキュメントには保存されていない変更があります。続行する前に保存しますか？</translation>
    </message>
    <message id="dialog.unsaved_changes.title">
        <source>Unsaved Changes</source>
        <translation>未保存の変更</translation>
    </message>
    <message id="dialog.unsaved_field_changes.field.metadata">
        <source>Metadata</source>
        <translation>メタデータ</translation>
    </message>
    <message id="dialog.unsaved_tab_changes.message">
        <source>%1 has unsaved changes. Save before closing this tab?</source>
        <translation>%1 には保存されていない変更があります。このタブを閉じる前に保存しますか？</translation>
    </message>
    <message id="dialog.unsaved_tab_changes.title">
        <source>Save Changes</source>
        <translation>変更を保存</translation>
    </message>
    <message id="dialog.update.download">
        <source>Open download page</source>
        <translation>ダウンロードページを開く</translation>
    </message>
    <message id="dialog.update.message">
        <source>Vorlane %1 has been released.</source>
        <translation>Vorlane %1 がリリースされました。</translation>
    </message>
    <message id="dialog.update.released">
        <source>Released: %1</source>
        <translation>リリース日: %1</translation>
    </message>
    <message id="dialog.update.size">
        <source>Download size: %1</source>
        <translation>ダウンロードサイズ: %1</translation>
    </message>
    <message id="dialog.update.skip">
        <source>Skip this version</source>
        <translation>このバージョンをスキップ</translation>
    </message>
    <message id="dialog.update.title">
        <source>Update available</source>
        <translation>アップデートがあります</translation>
    </message>
    <message id="dialog.video_export.audio_bitrate">
        <source>Audio quality</source>
        <translation>音質</translation>
    </message>
    <message id="dialog.video_export.choose_intro_background">
        <source>Choose intro background</source>
        <translation>イントロの背景を選択</translation>
    </message>
    <message id="dialog.video_export.error.audio_failed">
        <source>Could not generate the export audio track.</source>
        <translation>書き出し用のオーディオトラックを生成できませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.audio_too_long">
        <source>The export is too long: its sound holds at most %1 hours. Export a shorter range.</source>
        <translation>書き出しが長すぎます。音声は最大 %1 時間までです。もっと短い範囲を書き出してください。</translation>
    </message>
    <message id="dialog.video_export.error.background_failed">
        <source>The chart's background picture or video could not be loaded.</source>
        <translation>譜面の背景画像または背景動画を読み込めませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.disk_full_output">
        <source>%1 is out of space, so the exported file could not be written.</source>
        <translation>%1 の空き容量がないため、書き出したファイルを保存できませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.disk_full_temp">
        <source>%1 is out of space. Export writes the video to the system temp folder (%2) first.</source>
        <translation>%1 の空き容量がありません。書き出しでは動画をまずシステムの一時フォルダー（%2）に書き込みます。</translation>
    </message>
    <message id="dialog.video_export.error.encode_failed">
        <source>Video encoding failed.</source>
        <translation>動画のエンコードに失敗しました。</translation>
    </message>
    <message id="dialog.video_export.error.executable_missing">
        <source>Failed to locate Vorlane executable.</source>
        <translation>Vorlane の実行ファイルが見つかりませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.failed">
        <source>Export failed.</source>
        <translation>書き出しに失敗しました。</translation>
    </message>
    <message id="dialog.video_export.error.failed_title">
        <source>Export Failed</source>
        <translation>書き出し失敗</translation>
    </message>
    <message id="dialog.video_export.error.ffmpeg_missing">
        <source>The ffmpeg component is missing. Reinstall Vorlane and try again.</source>
        <translation>ffmpeg コンポーネントが見つかりません。Vorlane を再インストールしてから、もう一度お試しください。</translation>
    </message>
    <message id="dialog.video_export.error.launch_failed">
        <source>Failed to start background export.</source>
        <translation>バックグラウンドでの書き出しを開始できませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.no_difficulty">
        <source>No active difficulty is selected.</source>
        <translation>難易度が選択されていません。</translation>
    </message>
    <message id="dialog.video_export.error.odd_size">
        <source>The video's width and height must be even numbers.</source>
        <translation>動画の幅と高さは偶数である必要があります。</translation>
    </message>
    <message id="dialog.video_export.error.output_dir_unwritable">
        <source>Could not create files in the output folder (%1).</source>
        <translation>出力フォルダー (%1) にファイルを作成できませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.output_name_too_long">
        <source>The output file name is longer than the 255 bytes a file name may have. Choose a shorter name.</source>
        <translation>出力ファイル名が、ファイル名に使える 255 バイトを超えています。短い名前を指定してください。</translation>
    </message>
    <message id="dialog.video_export.error.output_write_failed">
        <source>Could not write %1. Another app may be using the file.</source>
        <translation>%1 を書き込めませんでした。別のアプリがこのファイルを使用している可能性があります。</translation>
    </message>
    <message id="dialog.video_export.error.render_failed">
        <source>Rendering the export frames failed.</source>
        <translation>書き出すフレームのレンダリングに失敗しました。</translation>
    </message>
    <message id="dialog.video_export.error.size_limit_too_small">
        <source>The size limit cannot hold this export's audio. Raise the limit or lower the audio bitrate.</source>
        <translation>サイズ上限ではこの書き出しのオーディオが収まりません。上限を上げるか、オーディオのビットレートを下げてください。</translation>
    </message>
    <message id="dialog.video_export.error.skin_missing">
        <source>Preview skin assets were not found.</source>
        <translation>プレビュースキンの素材が見つかりませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.temp_dir_failed">
        <source>Could not create files in the system temp folder (%1).</source>
        <translation>システムの一時フォルダー（%1）にファイルを作成できませんでした。</translation>
    </message>
    <message id="dialog.video_export.error.track_not_audio">
        <source>The track %1 could not be read as audio. Replace it with an MP3, WAV, FLAC or OGG file that plays, then export again.</source>
        <translation>トラック %1 を音声として読み込めませんでした。再生できる MP3、WAV、FLAC、OGG のファイルに置き換えてから、もう一度書き出してください。</translation>
    </message>
    <message id="dialog.video_export.error.unknown">
        <source>The export did not finish. See the details below.</source>
        <translation>書き出しが完了しませんでした。下の詳細を確認してください。</translation>
    </message>
    <message id="dialog.video_export.error.worker_busy">
        <source>Another export is already running.</source>
        <translation>別の書き出しがすでに実行中です。</translation>
    </message>
    <message id="dialog.video_export.error.worker_crash">
        <source>The export stopped unexpectedly.</source>
        <translation>書き出しが予期せず停止しました。</translation>
    </message>
    <message id="dialog.video_export.error.worker_exit">
        <source>The export stopped unexpectedly.</source>
        <translation>書き出しが予期せず停止しました。</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_final_attempt">
        <source>Safe-mode retry diagnostics</source>
        <translation>セーフモード再試行の診断情報</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_first_attempt">
        <source>First attempt diagnostics</source>
        <translation>最初の試行の診断情報</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_note">
        <source>The first attempt stopped unexpectedly, so the export was retried in compatibility mode.</source>
        <translation>最初の試行が予期せず停止したため、互換モードで書き出しを再試行しました。</translation>
    </message>
    <message id="dialog.video_export.error.worker_write_failed">
        <source>Failed to send export snapshot to worker.</source>
        <translation>書き出し内容をワーカーに送れませんでした。</translation>
    </message>
    <message id="dialog.video_export.estimated_size">
        <source>Estimated size: %1</source>
        <translation>推定サイズ: %1</translation>
    </message>
    <message id="dialog.video_export.fps">
        <source>FPS</source>
        <translation>FPS</translation>
    </message>
    <message id="dialog.video_export.message.canceled">
        <source>Export canceled.</source>
        <translation>書き出しをキャンセルしました。</translation>
    </message>
    <message id="dialog.video_export.message.completed">
        <source>Export completed.</source>
        <translation>書き出しが完了しました。</translation>
    </message>
    <message id="dialog.video_export.message.no_track">
        <source>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</source>
        <translation>動画は無音です: 譜面フォルダーに track.mp3、track.wav、track.flac、track.ogg のいずれもありません。</translation>
    </message>
    <message id="dialog.video_export.option.hud_font">
        <source>HUD Font</source>
        <translation>HUD フォント</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area">
        <source>Area</source>
        <translation>領域</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.center_display">
        <source>Center display</source>
        <translation>中央表示</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.chart_info">
        <source>Top-left export info</source>
        <translation>左上の書き出し情報</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.debug">
        <source>Debug info</source>
        <translation>デバッグ情報</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.object_stats">
        <source>Object stats</source>
        <translation>オブジェクト統計</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.timestamp">
        <source>Bottom-left timestamp</source>
        <translation>左下のタイムスタンプ</translation>
    </message>
    <message id="dialog.video_export.option.import_hud_font">
        <source>Import Font</source>
        <translation>フォントを読み込む</translation>
    </message>
    <message id="dialog.video_export.option.show_object_stats">
        <source>Show object stats</source>
        <translation>オブジェクト統計を表示</translation>
    </message>
    <message id="dialog.video_export.option.show_timestamp">
        <source>Show bottom-left timestamp</source>
        <translation>左下にタイムスタンプを表示</translation>
    </message>
    <message id="dialog.video_export.output_mode">
        <source>Output Format</source>
        <translation>出力形式</translation>
    </message>
    <message id="dialog.video_export.progress.canceling">
        <source>Canceling export...</source>
        <translation>書き出しをキャンセルしています...</translation>
    </message>
    <message id="dialog.video_export.progress.done">
        <source>Done.</source>
        <translation>完了しました。</translation>
    </message>
    <message id="dialog.video_export.progress.finalizing_encode">
        <source>Finalizing video...</source>
        <translation>動画を仕上げ中...</translation>
    </message>
    <message id="dialog.video_export.progress.finalizing_wav">
        <source>Finalizing WAV audio…</source>
        <translation>WAV オーディオを仕上げ中…</translation>
    </message>
    <message id="dialog.video_export.progress.finishing">
        <source>Finishing up...</source>
        <translation>仕上げ中...</translation>
    </message>
    <message id="dialog.video_export.progress.generic">
        <source>Exporting...</source>
        <translation>書き出し中...</translation>
    </message>
    <message id="dialog.video_export.progress.preparing">
        <source>Preparing export...</source>
        <translation>書き出しを準備中...</translation>
    </message>
    <message id="dialog.video_export.progress.preparing_audio">
        <source>Preparing audio...</source>
        <translation>オーディオを準備中...</translation>
    </message>
    <message id="dialog.video_export.progress.remaining">
        <source>About %1 remaining</source>
        <translation>残り約 %1</translation>
    </message>
    <message id="dialog.video_export.progress.rendering">
        <source>Rendering frames...</source>
        <translation>フレームをレンダリング中...</translation>
    </message>
    <message id="dialog.video_export.progress.rendering_count">
        <source>Rendering frames... %1/%2</source>
        <translation>フレームをレンダリング中... %1/%2</translation>
    </message>
    <message id="dialog.video_export.progress.repacking">
        <source>Finalizing video...</source>
        <translation>動画を仕上げ中...</translation>
    </message>
    <message id="dialog.video_export.progress.retrying_safe_mode">
        <source>Export worker crashed. Retrying in safe mode...</source>
        <translation>書き出しワーカーが異常終了しました。セーフモードで再試行しています...</translation>
    </message>
    <message id="dialog.video_export.progress.starting_export">
        <source>Starting export...</source>
        <translation>書き出しを開始しています...</translation>
    </message>
    <message id="dialog.video_export.progress.starting_ffmpeg">
        <source>Starting ffmpeg...</source>
        <translation>ffmpeg を起動中...</translation>
    </message>
    <message id="dialog.video_export.progress.worker_ready">
        <source>Worker ready...</source>
        <translation>ワーカーの準備ができました...</translation>
    </message>
    <message id="dialog.video_export.quality_level">
        <source>Quality</source>
        <translation>画質</translation>
    </message>
    <message id="dialog.video_export.quality_level.high">
        <source>High</source>
        <translation>高</translation>
    </message>
    <message id="dialog.video_export.quality_level.small">
        <source>Compact</source>
        <translation>軽量</translation>
    </message>
    <message id="dialog.video_export.quality_level.standard">
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message id="dialog.video_export.range.end">
        <source>End</source>
        <translation>終了</translation>
    </message>
    <message id="dialog.video_export.range.set_current">
        <source>Set to current value</source>
        <translation>現在位置にする</translation>
    </message>
    <message id="dialog.video_export.range.start">
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message id="dialog.video_export.rate_mode">
        <source>Export strategy</source>
        <translation>エクスポート方式</translation>
    </message>
    <message id="dialog.video_export.rate_mode.bitrate">
        <source>Bitrate</source>
        <translation>ビットレート</translation>
    </message>
    <message id="dialog.video_export.rate_mode.file_size">
        <source>Size limit</source>
        <translation>サイズ上限</translation>
    </message>
    <message id="dialog.video_export.rate_mode.quality">
        <source>Quality first</source>
        <translation>画質優先</translation>
    </message>
    <message id="dialog.video_export.resolution">
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message id="dialog.video_export.size_limit">
        <source>Size limit</source>
        <translation>サイズ上限</translation>
    </message>
    <message id="dialog.video_export.title">
        <source>Export Video</source>
        <translation>動画を書き出し</translation>
    </message>
    <message id="dialog.video_export.video_bitrate">
        <source>Video bitrate</source>
        <translation>映像ビットレート</translation>
    </message>
    <message id="dialog.video_export.volume.drive">
        <source>Drive %1:</source>
        <translation>ドライブ %1:</translation>
    </message>
    <message id="dialog.video_export.volume.named">
        <source>Disk “%1”</source>
        <translation>ディスク「%1」</translation>
    </message>
    <message id="dialog.video_export.volume.unknown">
        <source>The disk</source>
        <translation>ディスク</translation>
    </message>
    <message id="document.all_difficulties_share_this_designer">
        <source>All difficulties share this designer</source>
        <translation>すべての難易度で同じ譜面作者を使う</translation>
    </message>
    <message id="document.audio_files_filter">
        <source>Audio files (%1)</source>
        <translation>音声ファイル (%1)</translation>
    </message>
    <message id="document.cannot_open_chart">
        <source>The chart file could not be opened.</source>
        <translation>譜面ファイルを開けませんでした。</translation>
    </message>
    <message id="document.cannot_replace">
        <source>Cannot replace:
%1</source>
        <translation>置き換えられません:
%1</translation>
    </message>
    <message id="document.cannot_write">
        <source>Cannot write:
%1</source>
        <translation>書き込めません:
%1</translation>
    </message>
    <message id="document.cannot_write_chart">
        <source>The chart file could not be written.</source>
        <translation>譜面ファイルを書き込めませんでした。</translation>
    </message>
    <message id="document.cannot_write_file">
        <source>Cannot write file:
%1</source>
        <translation>ファイルを書き込めません:
%1</translation>
    </message>
    <message id="document.changed_on_disk.message">
        <source>%1 was changed by another program or window after this window opened or last saved it. Overwrite replaces those changes with the text in this window; Save As keeps both; Cancel keeps the file as it is and your edits in this window.</source>
        <translation>%1 は、このウィンドウで開いた後または最後に保存した後に、別のプログラムまたはウィンドウによって変更されました。上書きするとその変更はこのウィンドウの内容で置き換えられます。名前を付けて保存すると両方が残ります。キャンセルするとファイルはそのまま残り、このウィンドウの編集も残ります。</translation>
    </message>
    <message id="document.changed_on_disk.reload_hint">
        <source>This window has no unsaved edits: Reload shows the file as it is now.</source>
        <translation>このウィンドウに未保存の編集はありません。再読み込みすると、現在のファイルの内容を表示します。</translation>
    </message>
    <message id="document.changed_on_disk.title">
        <source>Chart changed on disk</source>
        <translation>ディスク上の譜面が変更されています</translation>
    </message>
    <message id="document.chart_section_every_2_measures">
        <source>Every 2 measures</source>
        <translation>2 小節ごと</translation>
    </message>
    <message id="document.chart_section_every_4_measures">
        <source>Every 4 measures</source>
        <translation>4 小節ごと</translation>
    </message>
    <message id="document.chart_section_none">
        <source>Continuous</source>
        <translation>続けて書く</translation>
    </message>
    <message id="document.chart_sectioning">
        <source>Blank-line grouping</source>
        <translation>空行での区切り</translation>
    </message>
    <message id="document.choose_audio">
        <source>Choose audio</source>
        <translation>音声を選択</translation>
    </message>
    <message id="document.clear_all">
        <source>Clear all</source>
        <translation>すべてクリア</translation>
    </message>
    <message id="document.designer_management">
        <source>Designer management</source>
        <translation>譜面作者の管理</translation>
    </message>
    <message id="document.existing_track_preferred">
        <source>The chart folder already has %1, which will be used as the track instead of %2.</source>
        <translation>譜面フォルダーには既に %1 があり、%2 の代わりにそれが音源として使われます。</translation>
    </message>
    <message id="document.file_already_exists">
        <source>File Already Exists</source>
        <translation>ファイルは既に存在します</translation>
    </message>
    <message id="document.folder_missing.message">
        <source>The folder of this chart is no longer there:
%1

It was renamed, moved or deleted, and the chart's track and media went with it. Save As saves the chart where you choose, such as the folder's new place; Make Folder Again makes it anew with only the chart file in it; Cancel saves nothing and keeps your edits in this window.</source>
        <translation>この譜面のフォルダーが元の場所にありません:
%1

名前が変更されたか、移動または削除され、譜面の音源とメディアも一緒に移っています。名前を付けて保存すると、フォルダーの新しい場所など、選んだ場所に譜面を保存します。フォルダーを作り直すと、譜面ファイルだけを入れたフォルダーを新しく作ります。キャンセルすると何も保存せず、このウィンドウの編集は残ります。</translation>
    </message>
    <message id="document.folder_missing.title">
        <source>Chart folder missing</source>
        <translation>譜面のフォルダーが見つかりません</translation>
    </message>
    <message id="document.maidata_txt_already_exists_in">
        <source>maidata.txt already exists in the selected folder. Overwrite it?</source>
        <translation>選択したフォルダーには既に maidata.txt があります。上書きしますか？</translation>
    </message>
    <message id="document.manage_designer_names">
        <source>Manage</source>
        <translation>管理</translation>
    </message>
    <message id="document.multiple_distinct_designer_names_were_detected">
        <source>Multiple distinct designer names were detected. Pick one to use everywhere, or choose &quot;Clear all&quot; to empty every field.</source>
        <translation>異なる譜面作者名が複数見つかりました。すべてに使う名前を選ぶか、「すべてクリア」を選んですべての欄を空にしてください。</translation>
    </message>
    <message id="document.new_failed">
        <source>New document failed</source>
        <translation>新規ドキュメントの作成に失敗しました</translation>
    </message>
    <message id="document.no_chart_yet_records_des">
        <source>No chart yet — records &amp;des_%1 only.</source>
        <translation>譜面はまだありません — &amp;des_%1 だけを記録します。</translation>
    </message>
    <message id="document.open_failed">
        <source>Open failed</source>
        <translation>開けませんでした</translation>
    </message>
    <message id="document.open_failed.binary">
        <source>The file holds binary data, not chart text.</source>
        <translation>このファイルは譜面テキストではなく、バイナリデータを含んでいます。</translation>
    </message>
    <message id="document.open_failed.invalid_utf8">
        <source>The file is not valid UTF-8 text (at byte %1).</source>
        <translation>このファイルは有効な UTF-8 テキストではありません（%1 バイト目）。</translation>
    </message>
    <message id="document.open_failed.is_folder">
        <source>%1 is a folder, not a chart file. A chart folder holds its chart as a file named maidata.txt.</source>
        <translation>%1 はフォルダーで、譜面ファイルではありません。譜面フォルダーには maidata.txt という名前の譜面ファイルが必要です。</translation>
    </message>
    <message id="document.open_failed.no_chart_in_folder">
        <source>This folder has no %1. Open a chart folder that holds one, or the chart file itself.</source>
        <translation>このフォルダーには %1 がありません。%1 のある譜面フォルダーか、譜面ファイルそのものを開いてください。</translation>
    </message>
    <message id="document.open_failed.not_found">
        <source>The file does not exist.</source>
        <translation>ファイルが存在しません。</translation>
    </message>
    <message id="document.open_failed.not_readable">
        <source>The file cannot be read: %1.</source>
        <translation>ファイルを読み込めません：%1。</translation>
    </message>
    <message id="document.open_failed.not_regular">
        <source>The path names a folder, a pipe or a device, not a regular file.</source>
        <translation>このパスは通常のファイルではなく、フォルダー、パイプ、デバイスのいずれかです。</translation>
    </message>
    <message id="document.open_failed.path">
        <source>File: %1</source>
        <translation>ファイル：%1</translation>
    </message>
    <message id="document.open_failed.too_large">
        <source>The file is %1 MB, more than the limit of %2 MB.</source>
        <translation>ファイルのサイズは %1 MB で、上限の %2 MB を超えています。</translation>
    </message>
    <message id="document.open_failed.unknown">
        <source>The reason is unknown.</source>
        <translation>原因は不明です。</translation>
    </message>
    <message id="document.pick_the_canonical_designer">
        <source>Pick the canonical designer</source>
        <translation>代表の譜面作者を選択</translation>
    </message>
    <message id="document.replace_existing_confirm">
        <source>%1 already exists. Replace it with "%2"?</source>
        <translation>%1 は既に存在します。「%2」で置き換えますか？</translation>
    </message>
    <message id="document.save_failed">
        <source>Save failed</source>
        <translation>保存できませんでした</translation>
    </message>
    <message id="document.save_failed.not_a_folder">
        <source>Couldn't save the chart: a file named %1 stands where its folder should be.</source>
        <translation>譜面を保存できませんでした。フォルダーがあるべき場所に %1 という名前のファイルがあります。</translation>
    </message>
    <message id="document.selection_beats">
        <source>Selection beats: %1</source>
        <translation>選択範囲の拍数: %1</translation>
    </message>
    <message id="document.selection_beats_inexact">
        <source>Partial token; subdivision is approximate: %1</source>
        <translation>トークンの途中を含むため、分割は概算です: %1</translation>
    </message>
    <message id="document.subdivision_minus_1">
        <source>Subdivision -1</source>
        <translation>分割 -1</translation>
    </message>
    <message id="document.subdivision_minus_half">
        <source>Subdivision -1/2</source>
        <translation>分割 -1/2</translation>
    </message>
    <message id="document.subdivision_plus_1">
        <source>Subdivision +1</source>
        <translation>分割 +1</translation>
    </message>
    <message id="document.subdivision_plus_half">
        <source>Subdivision +1/2</source>
        <translation>分割 +1/2</translation>
    </message>
    <message id="document.track_may_differ">
        <source>Track may differ</source>
        <translation>音源が異なる可能性があります</translation>
    </message>
    <message id="document.unsupported_file_type">
        <source>Unsupported file type.
File: </source>
        <translation>対応していないファイル形式です。
ファイル: </translation>
    </message>
    <message id="document.untitled">
        <source>Untitled</source>
        <translation>無題</translation>
    </message>
    <message id="drop_chart.overwrite">
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message id="drop_chart.preview.create_folder">
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message id="drop_chart.preview.create_here">
        <source>The chart will be created here:

%1</source>
        <translation>譜面はここに作成されます:

%1</translation>
    </message>
    <message id="drop_chart.preview.create_title">
        <source>New Chart</source>
        <translation>新しい譜面</translation>
    </message>
    <message id="drop_chart.preview.existing_project">
        <source>This folder already has a chart:

%1</source>
        <translation>このフォルダーには既に譜面があります:

%1</translation>
    </message>
    <message id="drop_chart.preview.open_title">
        <source>Open Chart</source>
        <translation>譜面を開く</translation>
    </message>
    <message id="drop_chart.preview.single_track">
        <source>This folder already has %1. Create a separate chart folder?</source>
        <translation>このフォルダーには既に %1 があります。別の譜面フォルダーを作成しますか？</translation>
    </message>
    <message id="drop_chart.preview.title">
        <source>New or Open Chart</source>
        <translation>譜面を新規作成または開く</translation>
    </message>
    <message id="editor.bookmark.delete">
        <source>Delete Bookmark</source>
        <translation>ブックマークを削除</translation>
    </message>
    <message id="editor.bookmark.rename">
        <source>Rename Bookmark</source>
        <translation>ブックマーク名を変更</translation>
    </message>
    <message id="export.background_reason.device">
        <source>it is a device, not a video file.</source>
        <translation>デバイスであり、動画ファイルではありません。</translation>
    </message>
    <message id="export.background_reason.fifo">
        <source>it is a named pipe (FIFO), not a video file.</source>
        <translation>名前付きパイプ（FIFO）であり、動画ファイルではありません。</translation>
    </message>
    <message id="export.background_reason.folder">
        <source>it is a folder, not a video file.</source>
        <translation>フォルダーであり、動画ファイルではありません。</translation>
    </message>
    <message id="export.background_reason.image_damaged">
        <source>its picture data is damaged or incomplete.</source>
        <translation>画像データが壊れているか、途中で切れています。</translation>
    </message>
    <message id="export.background_reason.image_too_large">
        <source>its picture is too large to load: %1 × %2 pixels.</source>
        <translation>画像が大きすぎて読み込めません: %1 × %2 ピクセル。</translation>
    </message>
    <message id="export.background_reason.linked_file">
        <source>it is a symbolic link to %1; the media tools change only a video file kept in the chart folder itself.</source>
        <translation>%1 へのシンボリックリンクです。メディアツールが変更するのは譜面フォルダーに直接置かれた動画ファイルだけです。</translation>
    </message>
    <message id="export.background_reason.socket">
        <source>it is a socket, not a video file.</source>
        <translation>ソケットであり、動画ファイルではありません。</translation>
    </message>
    <message id="export.background_reason.unreadable">
        <source>the file cannot be opened.</source>
        <translation>ファイルを開けません。</translation>
    </message>
    <message id="export.background_reason.unrecognized">
        <source>it is not a picture or video this program can read.</source>
        <translation>このプログラムで読める画像や動画ではありません。</translation>
    </message>
    <message id="export.background_reason.video_undecodable">
        <source>its video cannot be decoded.</source>
        <translation>動画をデコードできません。</translation>
    </message>
    <message id="export.background_unusable">
        <source>The background %1 cannot be used: %2</source>
        <translation>背景 %1 は使えません: %2</translation>
    </message>
    <message id="export.export_as_zip">
        <source>Export as ZIP</source>
        <translation>ZIP としてエクスポート</translation>
    </message>
    <message id="export.exported_to_1_2_file">
        <source>Exported to:
%1

%2 file(s) included:
%3</source>
        <translation>書き出し先:
%1

含まれるファイル %2 件:
%3</translation>
    </message>
    <message id="export.gif.action">
        <source>Export selected range as GIF</source>
        <translation>選択範囲を GIF としてエクスポート</translation>
    </message>
    <message id="export.gif.clipboard_failed">
        <source>Could not copy the GIF to the clipboard.</source>
        <translation>GIF をクリップボードにコピーできませんでした。</translation>
    </message>
    <message id="export.gif.clipboard_unavailable">
        <source>The GIF clipboard cache is unavailable.</source>
        <translation>GIF のクリップボードキャッシュを利用できません。</translation>
    </message>
    <message id="export.gif.completed">
        <source>GIF generated and copied to the clipboard.</source>
        <translation>GIF を生成し、クリップボードにコピーしました。</translation>
    </message>
    <message id="export.gif.exporting">
        <source>Exporting GIF...</source>
        <translation>GIF を書き出し中...</translation>
    </message>
    <message id="export.gif.failed">
        <source>GIF export failed: %1</source>
        <translation>GIF の書き出しに失敗しました: %1</translation>
    </message>
    <message id="export.gif.title">
        <source>Export GIF</source>
        <translation>GIF を書き出し</translation>
    </message>
    <message id="export.packaging_1_2_3">
        <source>Packaging %1/%2
%3</source>
        <translation>パッケージ作成中 %1/%2
%3</translation>
    </message>
    <message id="export.packaging_canceled">
        <source>Packaging canceled.</source>
        <translation>パッケージ作成を中止しました。</translation>
    </message>
    <message id="export.packaging_failed_1">
        <source>Packaging failed.

%1</source>
        <translation>パッケージ作成に失敗しました。

%1</translation>
    </message>
    <message id="export.preparing_package">
        <source>Preparing package...</source>
        <translation>パッケージを準備しています...</translation>
    </message>
    <message id="export.the_chart_is_empty_there">
        <source>The chart is empty; there is nothing to package.</source>
        <translation>譜面が空のため、まとめるものがありません。</translation>
    </message>
    <message id="export.track_reason.device">
        <source>it is a device, not an audio file.</source>
        <translation>デバイスで、音声ファイルではありません。</translation>
    </message>
    <message id="export.track_reason.fifo">
        <source>it is a named pipe (FIFO), not an audio file.</source>
        <translation>名前付きパイプ (FIFO) で、音声ファイルではありません。</translation>
    </message>
    <message id="export.track_reason.folder">
        <source>it is a folder, not an audio file.</source>
        <translation>フォルダーで、音声ファイルではありません。</translation>
    </message>
    <message id="export.track_reason.link">
        <source>it is a symbolic link to %1, which does not exist.</source>
        <translation>%1 へのシンボリックリンクですが、リンク先がありません。</translation>
    </message>
    <message id="export.track_reason.other">
        <source>it is not a regular file.</source>
        <translation>通常のファイルではありません。</translation>
    </message>
    <message id="export.track_reason.socket">
        <source>it is a socket, not an audio file.</source>
        <translation>ソケットで、音声ファイルではありません。</translation>
    </message>
    <message id="export.track_unusable">
        <source>The track %1 cannot be read: %2</source>
        <translation>トラック %1 を読み込めません: %2</translation>
    </message>
    <message id="export_page.batch_export_video">
        <source>Batch Export Video</source>
        <translation>動画を一括エクスポート</translation>
    </message>
    <message id="export_page.export_cover">
        <source>Export Cover</source>
        <translation>カバーをエクスポート</translation>
    </message>
    <message id="export_page.export_video">
        <source>Export Video</source>
        <translation>動画をエクスポート</translation>
    </message>
    <message id="export_page.no_difficulty_is_available_to">
        <source>No chart to export.</source>
        <translation>エクスポートできる譜面がありません。</translation>
    </message>
    <message id="export_page.pack_as_zip">
        <source>Pack as ZIP</source>
        <translation>ZIP にまとめる</translation>
    </message>
    <message id="file_dialog.empty_folder">
        <source>Nothing to show in this folder</source>
        <translation>このフォルダーに表示できるものはありません</translation>
    </message>
    <message id="file_dialog.file_name">
        <source>File name</source>
        <translation>ファイル名</translation>
    </message>
    <message id="file_dialog.file_type">
        <source>File type</source>
        <translation>ファイルの種類</translation>
    </message>
    <message id="file_dialog.folder_name">
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message id="file_dialog.folder_not_made">
        <source>The new folder could not be made here.</source>
        <translation>ここに新しいフォルダーを作れませんでした。</translation>
    </message>
    <message id="file_dialog.folder_to_open">
        <source>Folder to open: %1</source>
        <translation>開くフォルダー: %1</translation>
    </message>
    <message id="file_dialog.folders_hint">
        <source>Click folders to pick several, double-click to open one. With none picked, the folder shown is used.</source>
        <translation>クリックで複数のフォルダーを選び、ダブルクリックで開きます。何も選ばなければ表示中のフォルダーを使います。</translation>
    </message>
    <message id="file_dialog.missing_file">
        <source>%1 was not found.</source>
        <translation>%1 が見つかりません。</translation>
    </message>
    <message id="file_dialog.missing_folder">
        <source>The folder %1 does not exist.</source>
        <translation>フォルダー %1 はありません。</translation>
    </message>
    <message id="file_dialog.new_folder">
        <source>New folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message id="file_dialog.replace">
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message id="file_dialog.replace_message">
        <source>%1 already exists. Replace it?</source>
        <translation>%1 はすでにあります。置き換えますか？</translation>
    </message>
    <message id="file_dialog.replace_title">
        <source>Replace File?</source>
        <translation>ファイルを置き換えますか？</translation>
    </message>
    <message id="file_dialog.select">
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message id="file_dialog.up">
        <source>Up one folder</source>
        <translation>一つ上のフォルダー</translation>
    </message>
    <message id="file_filter.audio">
        <source>Audio (*.wav *.mp3 *.ogg *.flac)</source>
        <translation>音声 (*.wav *.mp3 *.ogg *.flac)</translation>
    </message>
    <message id="file_filter.font">
        <source>Font files (*.ttf *.otf)</source>
        <translation>フォントファイル (*.ttf *.otf)</translation>
    </message>
    <message id="file_filter.image">
        <source>Images (*.png *.jpg *.jpeg *.webp)</source>
        <translation>画像 (*.png *.jpg *.jpeg *.webp)</translation>
    </message>
    <message id="file_filter.mp4">
        <source>MP4 (*.mp4)</source>
        <translation>MP4 (*.mp4)</translation>
    </message>
    <message id="file_filter.wav">
        <source>WAV Audio (*.wav)</source>
        <translation>WAV 音声 (*.wav)</translation>
    </message>
    <message id="file_filter.zip">
        <source>ZIP (*.zip)</source>
        <translation>ZIP (*.zip)</translation>
    </message>
    <message id="file_picker.native_failed">
        <source>Could not open the system folder picker.</source>
        <translation>システムのフォルダー選択を開けませんでした。</translation>
    </message>
    <message id="file_write.error.access_denied">
        <source>Couldn't write %1: permission denied.</source>
        <translation>%1 を書き込めませんでした。書き込み権限がありません。</translation>
    </message>
    <message id="file_write.error.disk_full">
        <source>Couldn't write %1: the disk is full.</source>
        <translation>%1 を書き込めませんでした。ディスクの空き容量が不足しています。</translation>
    </message>
    <message id="file_write.error.generic">
        <source>Couldn't write %1: unknown reason.</source>
        <translation>%1 を書き込めませんでした。原因は不明です。</translation>
    </message>
    <message id="file_write.error.in_use">
        <source>Couldn't write %1 because another app is using it.</source>
        <translation>%1 を書き込めませんでした。別のアプリが使用中です。</translation>
    </message>
    <message id="file_write.error.name_too_long">
        <source>Couldn't write %1: the name or path is too long.</source>
        <translation>%1 を書き込めませんでした。名前またはパスが長すぎます。</translation>
    </message>
    <message id="file_write.error.read_only">
        <source>Couldn't write %1: the drive it is on is read-only.</source>
        <translation>%1 を書き込めませんでした。保存先のドライブが読み取り専用です。</translation>
    </message>
    <message id="guide.document_actions.title">
        <source>File actions</source>
        <translation>ファイル操作</translation>
    </message>
    <message id="guide.editor.bookmark">
        <source>Name a bookmark in brackets; click it in the sidebar to jump to its line.</source>
        <translation>角かっこでブックマークに名前を付け、サイドバーでクリックするとその行へ移動します。</translation>
    </message>
    <message id="guide.editor.comment">
        <source>Write an ordinary comment after three vertical bars.</source>
        <translation>縦線 3 本の後に通常のコメントを書きます。</translation>
    </message>
    <message id="guide.editor.hint">
        <source>Open a chart and select a difficulty.</source>
        <translation>譜面を開いて難易度を選んでください。</translation>
    </message>
    <message id="guide.editor.measure">
        <source>Start a new measure here and switch to 3/4 time.</source>
        <translation>ここで新しい小節を始め、3/4 拍子に切り替えます。</translation>
    </message>
    <message id="guide.editor.normalize">
        <source>Select a passage and use Format Chart to tidy its layout.</source>
        <translation>範囲を選んで「譜面を整形」を使うと書式が整います。</translation>
    </message>
    <message id="guide.editor.title">
        <source>Write a chart</source>
        <translation>譜面を書く</translation>
    </message>
    <message id="guide.exit">
        <source>Exit guide</source>
        <translation>ガイドを終了</translation>
    </message>
    <message id="guide.finish">
        <source>Finish</source>
        <translation>完了</translation>
    </message>
    <message id="guide.navigation.chart">
        <source>Chart editing: the main chart-writing features are here.</source>
        <translation>譜面編集：譜面を書くための主な機能はここにあります。</translation>
    </message>
    <message id="guide.navigation.classic.chart">
        <source>All chart creation menus are here.</source>
        <translation>譜面作成のメニューはすべてここにあります。</translation>
    </message>
    <message id="guide.navigation.classic.hint">
        <source>Expand the sidebar to open the creation menu.</source>
        <translation>サイドバーを開くと作成メニューが表示されます。</translation>
    </message>
    <message id="guide.navigation.classic.title">
        <source>Creation menu</source>
        <translation>作成メニュー</translation>
    </message>
    <message id="guide.navigation.export">
        <source>Export page: export videos and covers, or package the chart as a ZIP.</source>
        <translation>書き出しページ：動画やカバーを書き出したり、譜面を ZIP にまとめたりします。</translation>
    </message>
    <message id="guide.navigation.hint">
        <source>The sidebar button opens navigation.</source>
        <translation>サイドバーのボタンでナビゲーションを開きます。</translation>
    </message>
    <message id="guide.navigation.net">
        <source>Net: chart download and upload.</source>
        <translation>ネット：譜面のダウンロードとアップロード。</translation>
    </message>
    <message id="guide.navigation.preferences">
        <source>Preferences: configure interface appearance and styling, the editor and shortcuts.</source>
        <translation>環境設定：画面の外観、エディター、ショートカットを設定します。</translation>
    </message>
    <message id="guide.navigation.title">
        <source>Navigation</source>
        <translation>ナビゲーション</translation>
    </message>
    <message id="guide.navigation.tools">
        <source>Toolbox: chart normalization, audio and video processing, and more.</source>
        <translation>ツールボックス：譜面の整形、音声と動画の処理など。</translation>
    </message>
    <message id="guide.next">
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message id="guide.page_one">
        <source>Getting started, page 1</source>
        <translation>はじめに、1 ページ目</translation>
    </message>
    <message id="guide.panel_toggle">
        <source>Expand/collapse</source>
        <translation>展開／折りたたみ</translation>
    </message>
    <message id="guide.previous">
        <source>Previous</source>
        <translation>戻る</translation>
    </message>
    <message id="guide.render_mode">
        <source>Normal/Muri</source>
        <translation>通常／無理</translation>
    </message>
    <message id="guide.sidebar.hint">
        <source>Expand the sidebar and select the chart page.</source>
        <translation>サイドバーを開いて譜面ページを選んでください。</translation>
    </message>
    <message id="guide.sidebar.title">
        <source>Chart and difficulties</source>
        <translation>譜面と難易度</translation>
    </message>
    <message id="guide.step_counter">
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message id="guide.timeline.brightness">
        <source>Brightness: open settings in the timeline's upper-right corner to adjust the waveform and grid lines separately.</source>
        <translation>明るさ：タイムライン右上の設定から波形とグリッド線を別々に調整します。</translation>
    </message>
    <message id="guide.timeline.follow">
        <source>Follow code: choose whether the timeline follows the current chart-source position in settings.</source>
        <translation>コード追従：タイムラインが譜面ソースの現在位置に追従するかを設定で選びます。</translation>
    </message>
    <message id="guide.timeline.hint">
        <source>Expand the bottom panel and select Timeline to view its settings.</source>
        <translation>下部パネルを開いてタイムラインを選ぶと設定が表示されます。</translation>
    </message>
    <message id="guide.timeline.title">
        <source>Timeline options</source>
        <translation>タイムラインのオプション</translation>
    </message>
    <message id="guide.timeline.zoom">
        <source>Zoom: adjust the timeline's horizontal scale.</source>
        <translation>ズーム：タイムラインの横方向の縮尺を調整します。</translation>
    </message>
    <message id="guide.transport.canvas">
        <source>Picture options: toggle free aspect ratio or hide the PV.</source>
        <translation>画面のオプション：縦横比の固定を外したり PV を隠したりします。</translation>
    </message>
    <message id="guide.transport.detach">
        <source>Detach preview: move the preview to a separate window.</source>
        <translation>プレビューの切り離し：プレビューを別ウィンドウに移します。</translation>
    </message>
    <message id="guide.transport.hint">
        <source>Playback controls are in the detached preview window.</source>
        <translation>再生操作は切り離したプレビューウィンドウにあります。</translation>
    </message>
    <message id="guide.transport.rate">
        <source>Playback speed: adjust the preview speed.</source>
        <translation>再生速度：プレビューの速度を調整します。</translation>
    </message>
    <message id="guide.transport.title">
        <source>Preview options</source>
        <translation>プレビューのオプション</translation>
    </message>
    <message id="guide.workspace_actions.title">
        <source>Settings and panels</source>
        <translation>設定とパネル</translation>
    </message>
    <message id="job_progress.busy">
        <source>Please wait for the current task to finish.</source>
        <translation>現在のタスクが終わるまでお待ちください。</translation>
    </message>
    <message id="latency.audio_decode_failed">
        <source>Audio decoding failed</source>
        <translation>音声をデコードできませんでした</translation>
    </message>
    <message id="latency.auto_detect">
        <source>Auto-detect</source>
        <translation>自動検出</translation>
    </message>
    <message id="latency.bpm_not_detected">
        <source>BPM not detected</source>
        <translation>BPMを検出できませんでした</translation>
    </message>
    <message id="latency.detected_1">
        <source>Detected: %1</source>
        <translation>検出結果: %1</translation>
    </message>
    <message id="latency.detected_1_s">
        <source>Detected: %1 s</source>
        <translation>検出結果: %1 秒</translation>
    </message>
    <message id="latency.offset">
        <source>Offset</source>
        <translation>オフセット</translation>
    </message>
    <message id="latency.set_or_detect_bpm_first">
        <source>Set or detect BPM first</source>
        <translation>先にBPMを設定するか検出してください</translation>
    </message>
    <message id="latency.track_audio_missing">
        <source>Track audio missing</source>
        <translation>楽曲の音声がありません</translation>
    </message>
    <message id="library.choose_folder">
        <source>Choose folder</source>
        <translation>フォルダーを選択</translation>
    </message>
    <message id="library.current_editing">
        <source>Currently editing</source>
        <translation>編集中</translation>
    </message>
    <message id="library.difficulty.1">
        <source>Easy</source>
        <translation>Easy</translation>
    </message>
    <message id="library.difficulty.2">
        <source>Basic</source>
        <translation>Basic</translation>
    </message>
    <message id="library.difficulty.3">
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message id="library.difficulty.4">
        <source>Expert</source>
        <translation>Expert</translation>
    </message>
    <message id="library.difficulty.5">
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message id="library.difficulty.6">
        <source>Re:Master</source>
        <translation>Re:Master</translation>
    </message>
    <message id="library.difficulty.7">
        <source>Utage</source>
        <translation>Utage</translation>
    </message>
    <message id="library.empty">
        <source>No charts found</source>
        <translation>譜面が見つかりません</translation>
    </message>
    <message id="library.missing_folder">
        <source>Library folder unavailable</source>
        <translation>ライブラリフォルダーを利用できません</translation>
    </message>
    <message id="library.no_directory">
        <source>No library folder selected</source>
        <translation>ライブラリフォルダーが選択されていません</translation>
    </message>
    <message id="library.open_chart_folder_failed">
        <source>Could not open the chart folder.</source>
        <translation>譜面フォルダーを開けませんでした。</translation>
    </message>
    <message id="library.open_chart_folder_failed_at">
        <source>Could not open the chart folder: %1</source>
        <translation>譜面フォルダーを開けませんでした: %1</translation>
    </message>
    <message id="library.refresh">
        <source>Refresh</source>
        <translation>再読み込み</translation>
    </message>
    <message id="library.result_count">
        <source>%1 / %2 songs</source>
        <translation>%1 / %2 曲</translation>
    </message>
    <message id="library.scanning">
        <source>Scanning chart library…</source>
        <translation>譜面ライブラリをスキャン中…</translation>
    </message>
    <message id="library.search">
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message id="library.title">
        <source>Chart library</source>
        <translation>譜面ライブラリ</translation>
    </message>
    <message id="media_tools.1_is_empty">
        <source>%1 is empty (0 bytes); nothing was changed.</source>
        <translation>%1 は空です (0 バイト)。何も変更されていません。</translation>
    </message>
    <message id="media_tools.1_was_not_found_next">
        <source>%1 was not found next to the current chart.</source>
        <translation>現在の譜面の隣に %1 が見つかりません。</translation>
    </message>
    <message id="media_tools.align_pv_to_audio">
        <source>Auto-align Video to Track Audio</source>
        <translation>動画を音源に自動で合わせる</translation>
    </message>
    <message id="media_tools.analyzing_audio_alignment">
        <source>Analyzing audio alignment...</source>
        <translation>音声のずれを解析しています...</translation>
    </message>
    <message id="media_tools.audio_processing_track">
        <source>Audio Processing</source>
        <translation>オーディオ処理</translation>
    </message>
    <message id="media_tools.background_mp4_video">
        <source>background .mp4 video</source>
        <translation>背景の .mp4 動画</translation>
    </message>
    <message id="media_tools.backup_not_found">
        <source>Backup file was not found: %1</source>
        <translation>バックアップファイルが見つかりません: %1</translation>
    </message>
    <message id="media_tools.backup_restored">
        <source>Backup restored.</source>
        <translation>バックアップを復元しました。</translation>
    </message>
    <message id="media_tools.batch_compress">
        <source>Batch Compress Videos</source>
        <translation>動画を一括圧縮</translation>
    </message>
    <message id="media_tools.batch_pv_added_1_total_2">
        <source>Added %1 folder(s); %2 folder(s) in the list.</source>
        <translation>%1 個のフォルダーを追加しました。リストには %2 個のフォルダーがあります。</translation>
    </message>
    <message id="media_tools.batch_pv_already_small">
        <source>Already under 20 MB; not compressed</source>
        <translation>すでに 20 MB 未満のため圧縮しません</translation>
    </message>
    <message id="media_tools.batch_pv_backup_failed">
        <source>Could not create or replace the video backup.</source>
        <translation>動画のバックアップを作成または置き換えできませんでした。</translation>
    </message>
    <message id="media_tools.batch_pv_canceled">
        <source>Batch compression canceled.</source>
        <translation>一括圧縮をキャンセルしました。</translation>
    </message>
    <message id="media_tools.batch_pv_choose_folder">
        <source>Choose a Folder to Scan for Videos</source>
        <translation>動画を探すフォルダーを選択</translation>
    </message>
    <message id="media_tools.batch_pv_clear_queue">
        <source>Clear Queue</source>
        <translation>リストを消去</translation>
    </message>
    <message id="media_tools.batch_pv_complete_1_2">
        <source>Batch compression complete: %1 succeeded, %2 failed.</source>
        <translation>一括圧縮が完了しました：成功 %1 件、失敗 %2 件。</translation>
    </message>
    <message id="media_tools.batch_pv_compressing">
        <source>Compressing...</source>
        <translation>圧縮中...</translation>
    </message>
    <message id="media_tools.batch_pv_compressing_1">
        <source>Compressing: %1</source>
        <translation>圧縮中: %1</translation>
    </message>
    <message id="media_tools.batch_pv_done_1">
        <source>Compression succeeded (%1)</source>
        <translation>圧縮しました（%1）</translation>
    </message>
    <message id="media_tools.batch_pv_duration_failed">
        <source>Could not read the video duration.</source>
        <translation>動画の長さを読み取れませんでした。</translation>
    </message>
    <message id="media_tools.batch_pv_empty">
        <source>The video compression list is empty.</source>
        <translation>動画圧縮リストは空です。</translation>
    </message>
    <message id="media_tools.batch_pv_failed_1">
        <source>Compression failed: %1</source>
        <translation>圧縮に失敗しました: %1</translation>
    </message>
    <message id="media_tools.batch_pv_ffmpeg_failed_1">
        <source>FFmpeg failed: %1</source>
        <translation>FFmpeg が失敗しました: %1</translation>
    </message>
    <message id="media_tools.batch_pv_ffmpeg_missing">
        <source>FFmpeg was not found.</source>
        <translation>FFmpeg が見つかりません。</translation>
    </message>
    <message id="media_tools.batch_pv_invalid_file">
        <source>Invalid or empty video file</source>
        <translation>無効または空の動画ファイル</translation>
    </message>
    <message id="media_tools.batch_pv_no_video">
        <source>No video</source>
        <translation>動画なし</translation>
    </message>
    <message id="media_tools.batch_pv_output_invalid">
        <source>Output was not smaller than the original and under 20 MB.</source>
        <translation>出力が元のファイルより小さく、かつ 20 MB 未満になりませんでした。</translation>
    </message>
    <message id="media_tools.batch_pv_queue_total_1">
        <source>%1 folder(s) in the compression list.</source>
        <translation>圧縮リストに %1 個のフォルダーがあります。</translation>
    </message>
    <message id="media_tools.batch_pv_replace_failed_1">
        <source>Compressed, but replacement failed; output kept at %1</source>
        <translation>圧縮しましたが置き換えに失敗しました。出力は %1 に残しています</translation>
    </message>
    <message id="media_tools.batch_pv_title">
        <source>Batch Compress Videos</source>
        <translation>動画の一括圧縮</translation>
    </message>
    <message id="media_tools.batch_pv_video_empty">
        <source>%1 is empty (0 bytes); not compressed</source>
        <translation>%1 は空のファイル（0 バイト）のため圧縮しません</translation>
    </message>
    <message id="media_tools.beats">
        <source>Beats</source>
        <translation>拍数</translation>
    </message>
    <message id="media_tools.black_screen">
        <source>black screen</source>
        <translation>黒画面</translation>
    </message>
    <message id="media_tools.canceled">
        <source>Canceled.</source>
        <translation>キャンセルしました。</translation>
    </message>
    <message id="media_tools.compress_1_under_20_mib">
        <source>Compress %1 under 20 MB, remove its audio track, and back up the current file as %2?</source>
        <translation>%1 を 20 MB 未満に圧縮して音声トラックを取り除き、現在のファイルを %2 にバックアップしますか？</translation>
    </message>
    <message id="media_tools.compress_video">
        <source>Compress Video</source>
        <translation>動画を圧縮</translation>
    </message>
    <message id="media_tools.compressed_1_under_20_mib_2">
        <source>Compressed %1 under 20 MB with its audio track removed (original backed up as %2).</source>
        <translation>%1 を 20 MB 未満に圧縮し、音声トラックを取り除きました（元のファイルは %2 にバックアップしました）。</translation>
    </message>
    <message id="media_tools.compressed_but_replace_failed">
        <source>Compression finished, but the original file could not be replaced because it is still in use. The compressed video was saved as:
%1
The original file was left unchanged. Close whatever is using it and replace it by hand, or run this again.</source>
        <translation>圧縮は完了しましたが、元のファイルが使用中のため置き換えられませんでした。圧縮した動画の保存先:
%1
元のファイルは変更していません。使用しているプログラムを閉じてから手動で置き換えるか、もう一度実行してください。</translation>
    </message>
    <message id="media_tools.compressed_size_exceeded">
        <source>Compressed video is still larger than 20 MB.</source>
        <translation>圧縮後の動画がまだ 20 MB を超えています。</translation>
    </message>
    <message id="media_tools.compressed_size_not_reduced">
        <source>Compressed video was not smaller than the original file.</source>
        <translation>圧縮後の動画が元のファイルより小さくなりませんでした。</translation>
    </message>
    <message id="media_tools.compressing_video">
        <source>Compressing video...</source>
        <translation>動画を圧縮しています...</translation>
    </message>
    <message id="media_tools.convert_track_mp3_to_44100">
        <source>Convert track.mp3 to 44100 Hz and back up the current file as %1?</source>
        <translation>track.mp3 を 44100 Hz に変換し、現在のファイルを %1 にバックアップしますか？</translation>
    </message>
    <message id="media_tools.converted_track_mp3_to_44100_2">
        <source>Converted track.mp3 to 44100 Hz (original backed up as %1).</source>
        <translation>track.mp3 を 44100 Hz に変換しました（元のファイルは %1 にバックアップしました）。</translation>
    </message>
    <message id="media_tools.duration_invalid">
        <source>Invalid media duration.</source>
        <translation>メディアの長さが不正です。</translation>
    </message>
    <message id="media_tools.duration_probe_timeout">
        <source>Timed out while probing media duration.</source>
        <translation>メディアの長さの調査がタイムアウトしました。</translation>
    </message>
    <message id="media_tools.duration_read_failed">
        <source>Failed to read media duration.</source>
        <translation>メディアの長さを読み取れませんでした。</translation>
    </message>
    <message id="media_tools.failed_to_restore_backup_to">
        <source>Failed to restore backup to: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</source>
        <translation>バックアップを復元できませんでした: %1

プレビュー、メディアプレーヤー、ファイルマネージャーのプレビュー、または他のプログラムがファイルを開いている可能性があります。</translation>
    </message>
    <message id="media_tools.failed_to_stage_original_file">
        <source>Failed to stage original file for replacement: %1

The file may still be open in preview, a media player, a file manager's preview, or another program. Stop preview and close programs using it, then try again.</source>
        <translation>置き換えのために元のファイルを退避できませんでした: %1

プレビュー、メディアプレーヤー、ファイルマネージャーのプレビュー、または他のプログラムがファイルを開いている可能性があります。プレビューを止め、ファイルを使っているプログラムを閉じてから、もう一度お試しください。</translation>
    </message>
    <message id="media_tools.failed_to_write_file_1">
        <source>Failed to write file: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</source>
        <translation>ファイルを書き込めませんでした: %1

プレビュー、メディアプレーヤー、ファイルマネージャーのプレビュー、または他のプログラムがファイルを開いている可能性があります。</translation>
    </message>
    <message id="media_tools.ffmpeg_exit_error">
        <source>ffmpeg exited with code %1.</source>
        <translation>ffmpeg がコード %1 で終了しました。</translation>
    </message>
    <message id="media_tools.ffmpeg_stopped_responding">
        <source>ffmpeg stopped responding: it did no work for %1 seconds and was stopped.</source>
        <translation>ffmpeg が応答しなくなりました。%1 秒間まったく処理が進まなかったため、停止しました。</translation>
    </message>
    <message id="media_tools.ffmpeg_was_not_found_place">
        <source>ffmpeg was not found. Place ffmpeg next to the app or set VORLANE_FFMPEG_PATH.</source>
        <translation>ffmpeg が見つかりません。アプリと同じ場所に ffmpeg を置くか、VORLANE_FFMPEG_PATH を設定してください。</translation>
    </message>
    <message id="media_tools.geometry_probe_timeout">
        <source>Timed out while probing video dimensions.</source>
        <translation>動画のサイズの確認が時間切れになりました。</translation>
    </message>
    <message id="media_tools.lock_diagnosis">
        <source>

[Lock diagnosis] %1</source>
        <translation>

[ロック診断] %1</translation>
    </message>
    <message id="media_tools.lock_holder_none">
        <source>(no holding process)</source>
        <translation>(保持しているプロセスなし)</translation>
    </message>
    <message id="media_tools.lock_holder_this_process">
        <source>, this process</source>
        <translation>、このプロセス</translation>
    </message>
    <message id="media_tools.lock_query_failed">
        <source>(process list unavailable, error %1)</source>
        <translation>(プロセス一覧を取得できません、エラー %1)</translation>
    </message>
    <message id="media_tools.lock_register_failed">
        <source>(RmRegisterResources failed)</source>
        <translation>(RmRegisterResources に失敗)</translation>
    </message>
    <message id="media_tools.lock_session_failed">
        <source>(RmStartSession failed)</source>
        <translation>(RmStartSession に失敗)</translation>
    </message>
    <message id="media_tools.media_path_not_absolute">
        <source>The media path is not absolute.</source>
        <translation>メディアのパスが絶対パスではありません。</translation>
    </message>
    <message id="media_tools.no_background_mp4_video_was">
        <source>No background .mp4 video was found next to the current chart.</source>
        <translation>現在の譜面の隣に背景の .mp4 動画が見つかりません。</translation>
    </message>
    <message id="media_tools.open_or_save_a_chart">
        <source>Open or save a chart file first.</source>
        <translation>先に譜面ファイルを開くか保存してください。</translation>
    </message>
    <message id="media_tools.pass_log_directory_failed">
        <source>Could not create the two-pass log directory.</source>
        <translation>2 パスのログフォルダーを作成できませんでした。</translation>
    </message>
    <message id="media_tools.prepend_blank">
        <source>Prepend Blank</source>
        <translation>先頭に空白を追加</translation>
    </message>
    <message id="media_tools.prepend_pv_black_screen">
        <source>Add Intro Black Screen</source>
        <translation>冒頭に黒画面を追加</translation>
    </message>
    <message id="media_tools.prepend_pv_geometry_mismatch">
        <source>PV dimensions or duration failed validation after prepending black frames.</source>
        <translation>黒画面を追加した後の PV の解像度または長さが検証に失敗しました。</translation>
    </message>
    <message id="media_tools.prepend_pv_size_limit_failed">
        <source>The prepended PV exceeds its size budget or the 20 MB limit.</source>
        <translation>黒画面を追加した PV がサイズの予算または 20 MB の上限を超えています。</translation>
    </message>
    <message id="media_tools.prepend_track_silence">
        <source>Prepend Track Silence</source>
        <translation>音源の先頭に無音を追加</translation>
    </message>
    <message id="media_tools.prepended_2_s_of_3">
        <source>Prepended %2 s of %3 to %1 (original backed up as %4).</source>
        <translation>%1 の先頭に %2 秒の%3を追加しました（元のファイルは %4 にバックアップしました）。</translation>
    </message>
    <message id="media_tools.processing_1">
        <source>Processing %1...</source>
        <translation>%1 を処理しています...</translation>
    </message>
    <message id="media_tools.processing_audio">
        <source>Processing audio...</source>
        <translation>音声を処理しています...</translation>
    </message>
    <message id="media_tools.progress_unavailable">
        <source>progress surface unavailable</source>
        <translation>進行状況の表示を利用できません</translation>
    </message>
    <message id="media_tools.pv_compress">
        <source>Compress Current Video</source>
        <translation>現在の動画を圧縮</translation>
    </message>
    <message id="media_tools.pv_geometry_probe_failed">
        <source>Failed to read PV dimensions.</source>
        <translation>PV の解像度を読み取れませんでした。</translation>
    </message>
    <message id="media_tools.recovery_files_1">
        <source>Files preserved for recovery: %1</source>
        <translation>復旧用に残したファイル: %1</translation>
    </message>
    <message id="media_tools.replace_failed">
        <source>Failed to replace file: %1</source>
        <translation>ファイルを置き換えられませんでした: %1</translation>
    </message>
    <message id="media_tools.sample_rate">
        <source>Sample Rate</source>
        <translation>サンプルレート</translation>
    </message>
    <message id="media_tools.sample_rate_conversion">
        <source>Sample Rate Conversion</source>
        <translation>サンプルレート変換</translation>
    </message>
    <message id="media_tools.sample_rate_conversion_canceled">
        <source>Sample-rate conversion canceled.</source>
        <translation>サンプルレートの変換をキャンセルしました。</translation>
    </message>
    <message id="media_tools.silence">
        <source>silence</source>
        <translation>無音</translation>
    </message>
    <message id="media_tools.the_current_video_is_already">
        <source>The current video is already under 20 MB; compression is not needed.</source>
        <translation>現在の動画はすでに 20 MB 未満です。圧縮は不要です。</translation>
    </message>
    <message id="media_tools.the_current_video_is_already_2">
        <source>The current video is already under 20 MB (%1); compression is not needed.</source>
        <translation>現在の動画はすでに 20 MB 未満（%1）です。圧縮は不要です。</translation>
    </message>
    <message id="media_tools.track_mp3_processing_canceled">
        <source>track.mp3 processing canceled.</source>
        <translation>track.mp3 の処理をキャンセルしました。</translation>
    </message>
    <message id="media_tools.track_mp3_was_not_found">
        <source>track.mp3 was not found next to the current chart.</source>
        <translation>現在の譜面の隣に track.mp3 が見つかりません。</translation>
    </message>
    <message id="media_tools.video_aligned_to_track_1_2">
        <source>Aligned %1 to track.mp3 with offset %2 s (original backed up as %3).</source>
        <translation>%1 を track.mp3 に %2 秒のずれで合わせました（元のファイルは %3 にバックアップしました）。</translation>
    </message>
    <message id="media_tools.video_alignment_already_aligned">
        <source>The PV audio is already aligned with track.mp3 (offset %1 s); no changes were made.</source>
        <translation>PV の音声はすでに track.mp3 と合っています（ずれ %1 秒）。変更はしていません。</translation>
    </message>
    <message id="media_tools.video_alignment_cancelled">
        <source>Audio alignment canceled.</source>
        <translation>音声の位置合わせをキャンセルしました。</translation>
    </message>
    <message id="media_tools.video_alignment_offset_failed">
        <source>Could not find a reliable offset between track.mp3 and the PV audio.</source>
        <translation>track.mp3 と PV の音声の間に信頼できるずれを見つけられませんでした。</translation>
    </message>
    <message id="media_tools.video_audio_missing">
        <source>The background video has no audio stream and cannot be automatically aligned; no files were changed.</source>
        <translation>背景動画に音声トラックがないため自動で合わせられません。ファイルは変更していません。</translation>
    </message>
    <message id="media_tools.video_compression_canceled">
        <source>Video compression canceled.</source>
        <translation>動画の圧縮をキャンセルしました。</translation>
    </message>
    <message id="media_tools.video_is_empty_1">
        <source>%1 is empty (0 bytes), so there is nothing to compress. Put the chart's video in its place first.</source>
        <translation>%1 は空のファイル（0 バイト）のため、圧縮するものがありません。先に譜面の動画を置いてください。</translation>
    </message>
    <message id="media_tools.video_processing_canceled">
        <source>Video processing canceled.</source>
        <translation>動画の処理をキャンセルしました。</translation>
    </message>
    <message id="media_tools.video_processing_pv">
        <source>Video Processing</source>
        <translation>動画処理</translation>
    </message>
    <message id="media_tools.volume_balance">
        <source>Volume Balance</source>
        <translation>音量バランス</translation>
    </message>
    <message id="media_tools.volume_balance_analyze_failed">
        <source>Could not measure the audio loudness.</source>
        <translation>音声のラウドネスを測定できませんでした。</translation>
    </message>
    <message id="media_tools.volume_balance_confirm">
        <source>Replace %1 with the processed audio?</source>
        <translation>%1 を処理後の音声で置き換えますか？</translation>
    </message>
    <message id="media_tools.volume_balance_disk_full">
        <source>The disk is full, so the balanced audio could not be saved. %1 was not changed.</source>
        <translation>ディスクがいっぱいのため、調整後の音声を保存できませんでした。%1 は変更されていません。</translation>
    </message>
    <message id="media_tools.volume_balance_missing_track">
        <source>No chart audio found.</source>
        <translation>譜面の音源が見つかりません。</translation>
    </message>
    <message id="media_tools.volume_balance_saved">
        <source>Processing complete.</source>
        <translation>処理が完了しました。</translation>
    </message>
    <message id="media_tools.volume_balance_track_changed">
        <source>The audio file changed during processing.</source>
        <translation>処理中に音声ファイルが変更されました。</translation>
    </message>
    <message id="media_tools.volume_balance_unchanged">
        <source>No adjustment needed.</source>
        <translation>調整は必要ありません。</translation>
    </message>
    <message id="menu.clear_elements">
        <source>Clear Elements</source>
        <translation>要素をクリア</translation>
    </message>
    <message id="menu.didade_n">
        <source>Network(&amp;N)</source>
        <translation>ネットワーク(&amp;N)</translation>
    </message>
    <message id="menu.extras">
        <source>Extras(&amp;A)</source>
        <translation>その他(&amp;A)</translation>
    </message>
    <message id="menu.file">
        <source>File(&amp;F)</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message id="menu.preview_rendering_mode">
        <source>Rendering Mode</source>
        <translation>描画モード</translation>
    </message>
    <message id="menu.reset_tap_notes">
        <source>Reset Tap Notes</source>
        <translation>タップノーツに戻す</translation>
    </message>
    <message id="menu.tools">
        <source>Tools(&amp;T)</source>
        <translation>ツール(&amp;T)</translation>
    </message>
    <message id="menu.transform">
        <source>Modify(&amp;M)</source>
        <translation>変換(&amp;M)</translation>
    </message>
    <message id="metadata.audio_tags_loaded">
        <source>Read audio metadata.</source>
        <translation>音声のメタデータを読み込みました。</translation>
    </message>
    <message id="metadata.delete">
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message id="metadata.edit_e">
        <source>Edit(&amp;E)</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message id="metadata.extra_field_format">
        <source>Expected an extra field in the form &amp;key=value.</source>
        <translation>追加フィールドは &amp;key=value の形式で入力してください。</translation>
    </message>
    <message id="metadata.field.artist">
        <source>artist</source>
        <translation>アーティスト</translation>
    </message>
    <message id="metadata.field.background_video">
        <source>PV</source>
        <translation>PV</translation>
    </message>
    <message id="metadata.field.cover">
        <source>Cover</source>
        <translation>カバー</translation>
    </message>
    <message id="metadata.field.des">
        <source>des</source>
        <translation>譜面作者</translation>
    </message>
    <message id="metadata.field.first">
        <source>Offset</source>
        <translation>オフセット</translation>
    </message>
    <message id="metadata.field.title">
        <source>title</source>
        <translation>タイトル</translation>
    </message>
    <message id="metadata.find">
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message id="metadata.import">
        <source>Import</source>
        <translation>読み込む</translation>
    </message>
    <message id="metadata.load_audio_info">
        <source>Load audio info</source>
        <translation>音声情報を読み込む</translation>
    </message>
    <message id="metadata.needs_attention">
        <source>Attention required: %1.</source>
        <translation>確認が必要です: %1。</translation>
    </message>
    <message id="metadata.no_difficulty_card">
        <source>Add a difficulty to preview its card.</source>
        <translation>難易度を追加するとカードをプレビューできます。</translation>
    </message>
    <message id="metadata.no_pv">
        <source>No PV</source>
        <translation>PV なし</translation>
    </message>
    <message id="metadata.preview_p">
        <source>Preview(&amp;P)</source>
        <translation>プレビュー(&amp;P)</translation>
    </message>
    <message id="metadata.remove">
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message id="metadata.replace">
        <source>Replace</source>
        <translation>置換</translation>
    </message>
    <message id="metadata.replace_all">
        <source>Replace All</source>
        <translation>すべて置換</translation>
    </message>
    <message id="net.background_download_thread_started">
        <source>Background download thread started.</source>
        <translation>バックグラウンドのダウンロードスレッドを開始しました。</translation>
    </message>
    <message id="net.chart_complete_1_2">
        <source>Chart complete: %1 -&gt; %2</source>
        <translation>譜面完了: %1 -&gt; %2</translation>
    </message>
    <message id="net.chart_speed_summary_1_total">
        <source>Chart speed summary: %1 total=%2 bytes network=%3ms avg=%4 slowest=%5/%6ms</source>
        <translation>譜面の速度: %1 total=%2 bytes network=%3ms avg=%4 slowest=%5/%6ms</translation>
    </message>
    <message id="net.could_not_create_chart_folder">
        <source>Could not create chart folder.</source>
        <translation>譜面フォルダーを作成できませんでした。</translation>
    </message>
    <message id="net.designer">
        <source>Designer</source>
        <translation>譜面作者</translation>
    </message>
    <message id="net.done_folder">
        <source>Done (folder)</source>
        <translation>完了（フォルダー）</translation>
    </message>
    <message id="net.done_folder_zip">
        <source>Done (folder + ZIP)</source>
        <translation>完了（フォルダー + ZIP）</translation>
    </message>
    <message id="net.download_canceled">
        <source>Download canceled</source>
        <translation>ダウンロードを取り消しました</translation>
    </message>
    <message id="net.download_complete_1_succeeded_2">
        <source>Download complete: %1 succeeded, %2 failed</source>
        <translation>ダウンロード完了: 成功 %1 件、失敗 %2 件</translation>
    </message>
    <message id="net.download_pv">
        <source>Download PV</source>
        <translation>PV をダウンロード</translation>
    </message>
    <message id="net.download_resource_chart_1_resource">
        <source>Download resource: chart=%1 resource=%2 attempt=%3</source>
        <translation>リソースをダウンロード: chart=%1 resource=%2 attempt=%3</translation>
    </message>
    <message id="net.downloading">
        <source>Downloading...</source>
        <translation>ダウンロード中...</translation>
    </message>
    <message id="net.downloading_1">
        <source>Downloading: %1</source>
        <translation>ダウンロード中: %1</translation>
    </message>
    <message id="net.downloading_1_2">
        <source>Downloading: %1</source>
        <translation>ダウンロード中: %1</translation>
    </message>
    <message id="net.error.auth_invalid_token">
        <source>The request was not authorised. Restart Vorlane, then try again.</source>
        <translation>要求が認可されませんでした。Vorlane を再起動してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.capability_unavailable">
        <source>The chart-sharing service is not available in this session. Restart Vorlane, then try again.</source>
        <translation>このセッションでは譜面共有サービスを利用できません。Vorlane を再起動してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.credential_store_unavailable">
        <source>Your password could not be stored on this computer; enter it again next time.</source>
        <translation>パスワードをこのコンピューターに保存できませんでした。次回はもう一度入力してください。</translation>
    </message>
    <message id="net.error.diagnostic_unavailable">
        <source>The upload log could not be written, so the upload stopped. Check that the log folder can be written to, then try again.</source>
        <translation>アップロードログを書き込めなかったため、アップロードを中止しました。ログフォルダーに書き込めるか確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.document_stale">
        <source>The open chart changed meanwhile. Open the preview again.</source>
        <translation>その間に開いている譜面が変更されました。もう一度プレビューを開いてください。</translation>
    </message>
    <message id="net.error.download_too_large">
        <source>The chart-sharing service sent a file larger than Vorlane accepts (16 MiB for maidata.txt, 4 GiB for media), so the download stopped and nothing was kept.</source>
        <translation>譜面共有サービスから送られたファイルが Vorlane の受け付ける大きさ（maidata.txt は 16 MiB、メディアは 4 GiB）を超えたため、ダウンロードを中止し、何も保存しませんでした。</translation>
    </message>
    <message id="net.error.file_changed">
        <source>A file of the chart folder changed while it was being read. Add the folder to the queue again, then upload.</source>
        <translation>読み込み中に譜面フォルダーのファイルが変更されました。フォルダーをもう一度キューに追加してからアップロードしてください。</translation>
    </message>
    <message id="net.error.file_conflict">
        <source>A file of that name is already in the output folder. Choose another output folder, or move the file away.</source>
        <translation>出力フォルダーに同じ名前のファイルがすでにあります。別の出力フォルダーを選ぶか、そのファイルを移動してください。</translation>
    </message>
    <message id="net.error.file_denied">
        <source>A file could not be opened because access was denied. Check the folder's permissions, then try again.</source>
        <translation>アクセスが拒否されたため、ファイルを開けませんでした。フォルダーの権限を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.file_missing">
        <source>A file the chart folder needs (maidata.txt, track.mp3 or a background image) is missing.</source>
        <translation>譜面フォルダーに必要なファイル（maidata.txt、track.mp3 または背景画像）がありません。</translation>
    </message>
    <message id="net.error.file_read_failed">
        <source>A file could not be read. Check that it is still there, then try again.</source>
        <translation>ファイルを読み込めませんでした。ファイルがまだあるか確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.file_unreadable">
        <source>A file of the chart folder cannot be read. Check its permissions, then try again.</source>
        <translation>譜面フォルダーのファイルを読み込めません。権限を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.file_write_failed">
        <source>A file could not be written. Check that the output folder exists, has free space and can be written to.</source>
        <translation>ファイルを書き込めませんでした。出力フォルダーが存在し、空き容量があり、書き込めるか確認してください。</translation>
    </message>
    <message id="net.error.idempotency_conflict">
        <source>This request was already sent. Wait for it to finish, then try again.</source>
        <translation>この要求はすでに送信されています。完了するのを待ってから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.internal_contract_violation">
        <source>Something went wrong inside Vorlane. Try again; if it keeps happening, restart Vorlane.</source>
        <translation>Vorlane の内部で問題が発生しました。もう一度お試しください。繰り返し起きる場合は Vorlane を再起動してください。</translation>
    </message>
    <message id="net.error.job_cancelled">
        <source>The task was canceled.</source>
        <translation>処理をキャンセルしました。</translation>
    </message>
    <message id="net.error.job_cursor_expired">
        <source>The progress of this task is no longer available. Start it again.</source>
        <translation>この処理の進行状況はもう参照できません。もう一度始めてください。</translation>
    </message>
    <message id="net.error.job_invalid_state">
        <source>This task has already finished or is still running. Wait for it to end, then try again.</source>
        <translation>この処理はすでに終わっているか、まだ実行中です。終わるのを待ってから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.permission_denied">
        <source>This was not allowed: the item belongs to another task or lies outside the chosen folder. Start it again from this page.</source>
        <translation>許可されていない操作です。対象が別の処理のものか、選んだフォルダーの外にあります。このページからもう一度始めてください。</translation>
    </message>
    <message id="net.error.query_expired">
        <source>These results have expired. Search again.</source>
        <translation>この結果は有効期限が切れました。もう一度検索してください。</translation>
    </message>
    <message id="net.error.request_invalid">
        <source>The request was incomplete or not valid. Check what you entered, then try again.</source>
        <translation>要求の内容が不足しているか正しくありません。入力内容を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.request_too_large">
        <source>Too many charts at once. Choose fewer charts or folders, then try again.</source>
        <translation>一度に扱う譜面が多すぎます。譜面やフォルダーを減らしてから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.resource_incomplete">
        <source>Some of the chart's files could not be downloaded completely. Download the chart again.</source>
        <translation>譜面のファイルの一部を完全にダウンロードできませんでした。もう一度ダウンロードしてください。</translation>
    </message>
    <message id="net.error.search_incomplete">
        <source>The chart-sharing service's answer to the search was not of the length it announced, so it was not used. Try again later.</source>
        <translation>譜面共有サービスの検索への応答が、予告された長さと一致しなかったため、使用しませんでした。しばらくしてから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.search_too_large">
        <source>The chart-sharing service sent a larger answer than Vorlane accepts (16 MiB), so the search stopped. Narrow the search, then try again.</source>
        <translation>譜面共有サービスの応答が Vorlane の受け付ける大きさ（16 MiB）を超えたため、検索を中止しました。検索条件を絞り込んでから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.sign_in_too_large">
        <source>The chart-sharing service sent a larger answer to the sign-in than Vorlane accepts (16 MiB), so you are not signed in. Try again later.</source>
        <translation>サインインに対する譜面共有サービスの応答が Vorlane の受け付ける大きさ（16 MiB）を超えたため、ログインできませんでした。しばらくしてから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.unknown_1">
        <source>The chart-sharing service reported a problem (%1). Try again later.</source>
        <translation>譜面共有サービスで問題が発生しました（%1）。しばらくしてから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upload_outcome_unknown">
        <source>The upload was sent, but the service did not confirm it. Check on the chart-sharing site whether the chart arrived before you upload it again.</source>
        <translation>アップロードは送信されましたが、サービスから確認がありませんでした。もう一度アップロードする前に、譜面共有サイトで届いているか確認してください。</translation>
    </message>
    <message id="net.error.upstream_auth_required">
        <source>The chart-sharing service did not accept the sign-in, or it has expired. Check your user name and password, then sign in again.</source>
        <translation>譜面共有サービスにログインが受け付けられなかったか、期限が切れました。ユーザー名とパスワードを確認して、もう一度ログインしてください。</translation>
    </message>
    <message id="net.error.upstream_blocked">
        <source>The chart-sharing service is refusing requests from this connection for now. Wait a while, then try again.</source>
        <translation>譜面共有サービスが現在この接続からの要求を拒否しています。しばらく待ってから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.too_many_redirects">
        <source>The chart-sharing service redirected too many times. Try again later.</source>
        <translation>譜面共有サービスのリダイレクトが多すぎます。しばらくしてから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upstream_http_error">
        <source>The chart-sharing service answered with an error. Try again later.</source>
        <translation>譜面共有サービスがエラーを返しました。しばらくしてから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upstream_invalid_payload">
        <source>The chart-sharing service sent an answer this version of Vorlane cannot read. Try again later, or update Vorlane.</source>
        <translation>譜面共有サービスの応答をこのバージョンの Vorlane では読み取れませんでした。しばらくしてから再度お試しいただくか、Vorlane を更新してください。</translation>
    </message>
    <message id="net.error.upstream_network">
        <source>Could not reach the chart-sharing service. Check your network connection, then try again.</source>
        <translation>譜面共有サービスに接続できませんでした。ネットワーク接続を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upstream_payload_too_large">
        <source>The chart is too large for the chart-sharing service. Make its files smaller (for example compress the video), then try again.</source>
        <translation>譜面が大きすぎて譜面共有サービスに受け付けられません。ファイルを小さくしてから（たとえば動画を圧縮して）、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upstream_rate_limited">
        <source>The chart-sharing service asked to slow down. Wait a minute, then try again.</source>
        <translation>譜面共有サービスから要求を控えるよう求められました。1 分ほど待ってから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upstream_timeout">
        <source>The chart-sharing service did not answer in time. Check your network connection, then try again.</source>
        <translation>譜面共有サービスから時間内に応答がありませんでした。ネットワーク接続を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upstream_unreadable_length">
        <source>The chart-sharing service sent an answer whose length could not be read, so it was not used and nothing of it was kept. Try again later.</source>
        <translation>譜面共有サービスの応答の長さを読み取れなかったため、その応答は使わず、何も保存しませんでした。しばらくしてから、もう一度お試しください。</translation>
    </message>
    <message id="net.error.upstream_validation">
        <source>The chart-sharing service refused the chart's files. Check maidata.txt, the track and the background image, then try again.</source>
        <translation>譜面共有サービスが譜面のファイルを受け付けませんでした。maidata.txt、音源、背景画像を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="net.failed_1">
        <source>Failed: %1</source>
        <translation>失敗: %1</translation>
    </message>
    <message id="net.not_selected">
        <source>Not selected</source>
        <translation>未選択</translation>
    </message>
    <message id="net.online_preview">
        <source>Online preview</source>
        <translation>オンラインプレビュー</translation>
    </message>
    <message id="net.online_preview_loading">
        <source>Preparing preview…</source>
        <translation>プレビューを準備しています…</translation>
    </message>
    <message id="net.online_preview_opened">
        <source>Preview opened</source>
        <translation>プレビューを開きました</translation>
    </message>
    <message id="net.output_directory">
        <source>Output directory</source>
        <translation>保存先フォルダー</translation>
    </message>
    <message id="net.package_failed_1">
        <source>Package failed: %1</source>
        <translation>パッケージ化に失敗: %1</translation>
    </message>
    <message id="net.packaging_zip">
        <source>Packaging ZIP...</source>
        <translation>ZIP を作成しています...</translation>
    </message>
    <message id="net.paused">
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message id="net.pending_download">
        <source>Pending download</source>
        <translation>ダウンロード待ち</translation>
    </message>
    <message id="net.preparing_download">
        <source>Preparing download…</source>
        <translation>ダウンロードを準備しています…</translation>
    </message>
    <message id="net.queue_canceled_1_succeeded_2">
        <source>Queue canceled: %1 succeeded, %2 failed.</source>
        <translation>キューをキャンセル: 成功 %1、失敗 %2。</translation>
    </message>
    <message id="net.queue_complete_1_succeeded_2">
        <source>Queue complete: %1 succeeded, %2 failed, network total %3 bytes, average %4.</source>
        <translation>キュー完了: 成功 %1、失敗 %2、通信合計 %3 バイト、平均 %4。</translation>
    </message>
    <message id="net.queue_paused_net_cloudflare_blocked_2">
        <source>Queue paused: Net/Cloudflare blocked a request.</source>
        <translation>キューを一時停止: Net/Cloudflare がリクエストをブロックしました。</translation>
    </message>
    <message id="net.resource_download_failed">
        <source>Resource download failed.</source>
        <translation>リソースのダウンロードに失敗しました。</translation>
    </message>
    <message id="net.resource_result_1_http_2">
        <source>Resource result: %1 HTTP=%2 bytes=%3 elapsed=%4ms speed=%5</source>
        <translation>リソースの結果: %1 HTTP=%2 bytes=%3 elapsed=%4ms speed=%5</translation>
    </message>
    <message id="net.retrying_1">
        <source>Retrying: %1</source>
        <translation>再試行中: %1</translation>
    </message>
    <message id="net.saving_download">
        <source>Saving downloaded files…</source>
        <translation>ダウンロードしたファイルを保存しています…</translation>
    </message>
    <message id="net.select">
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message id="net.select_all">
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
    <message id="net.sort_status_ascending">
        <source>Status: ascending</source>
        <translation>状態: 昇順</translation>
    </message>
    <message id="net.sort_status_descending">
        <source>Status: descending</source>
        <translation>状態: 降順</translation>
    </message>
    <message id="net.start_chart_1_2">
        <source>Start chart: %1 [%2]</source>
        <translation>譜面を開始: %1 [%2]</translation>
    </message>
    <message id="net.title">
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message id="net.ui.add">
        <source>Add to queue</source>
        <translation>キューに追加</translation>
    </message>
    <message id="net.ui.artist">
        <source>Artist</source>
        <translation>アーティスト</translation>
    </message>
    <message id="net.ui.browse">
        <source>Browse…</source>
        <translation>参照…</translation>
    </message>
    <message id="net.ui.cancel_task">
        <source>Cancel task</source>
        <translation>タスクを中止</translation>
    </message>
    <message id="net.ui.cancelled">
        <source>Canceled</source>
        <translation>キャンセル済み</translation>
    </message>
    <message id="net.ui.chart_folder">
        <source>Chart folder</source>
        <translation>譜面フォルダー</translation>
    </message>
    <message id="net.ui.chart_root">
        <source>Chart root directory</source>
        <translation>譜面ルートフォルダー</translation>
    </message>
    <message id="net.ui.choose_date">
        <source>Choose date</source>
        <translation>日付を選択</translation>
    </message>
    <message id="net.ui.choose_root">
        <source>Choose an existing chart root folder first: type its path or use the folder button.</source>
        <translation>先に既存の譜面ルートフォルダーを指定してください。パスを入力するか、フォルダーボタンを使います。</translation>
    </message>
    <message id="net.ui.clear_queue">
        <source>Clear queue</source>
        <translation>キューを空にする</translation>
    </message>
    <message id="net.ui.clear_search">
        <source>Clear search</source>
        <translation>検索をクリア</translation>
    </message>
    <message id="net.ui.clear_selection">
        <source>Clear selection</source>
        <translation>選択を解除</translation>
    </message>
    <message id="net.ui.connection_normal">
        <source>Connection normal</source>
        <translation>接続は正常</translation>
    </message>
    <message id="net.ui.connection_slow">
        <source>Connection slow</source>
        <translation>接続が遅い</translation>
    </message>
    <message id="net.ui.create_zip">
        <source>Also create ZIP</source>
        <translation>ZIP も作成</translation>
    </message>
    <message id="net.ui.didade">
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message id="net.ui.download_folder_not_created">
        <source>The download folder %1 could not be created. Choose another folder.</source>
        <translation>ダウンロードフォルダー %1 を作成できませんでした。別のフォルダーを選んでください。</translation>
    </message>
    <message id="net.ui.download_folder_made_at_first">
        <source>This folder does not exist yet; the first download creates it.</source>
        <translation>このフォルダーはまだありません。最初のダウンロードで作成されます。</translation>
    </message>
    <message id="net.ui.download_folder_unavailable">
        <source>The download folder could not be opened.</source>
        <translation>ダウンロードフォルダーを開けませんでした。</translation>
    </message>
    <message id="net.ui.download_one">
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="net.ui.download_page">
        <source>Chart download</source>
        <translation>譜面ダウンロード</translation>
    </message>
    <message id="net.ui.download_selection_count">
        <source>Download %1 Items</source>
        <translation>%1 件をダウンロード</translation>
    </message>
    <message id="net.ui.enter_credentials">
        <source>Enter your user name and password, then choose Log in.</source>
        <translation>ユーザー名とパスワードを入力して、「ログイン」を選んでください。</translation>
    </message>
    <message id="net.ui.error">
        <source>Net: %1</source>
        <translation>Net: %1</translation>
    </message>
    <message id="net.ui.file_progress">
        <source>Current file progress</source>
        <translation>現在のファイルの進行状況</translation>
    </message>
    <message id="net.ui.files">
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message id="net.ui.force_refresh">
        <source>Refresh from server</source>
        <translation>サーバーから再取得</translation>
    </message>
    <message id="net.ui.fuzzy">
        <source>Case-insensitive match</source>
        <translation>大文字と小文字を区別しない</translation>
    </message>
    <message id="net.ui.logged_in">
        <source>Logged in as %1</source>
        <translation>%1 としてログイン中</translation>
    </message>
    <message id="net.ui.logged_out">
        <source>Logged out</source>
        <translation>ログアウトしました</translation>
    </message>
    <message id="net.ui.login">
        <source>Log in</source>
        <translation>ログイン</translation>
    </message>
    <message id="net.ui.logout">
        <source>Log out</source>
        <translation>ログアウト</translation>
    </message>
    <message id="net.ui.move_down">
        <source>Move down</source>
        <translation>下へ移動</translation>
    </message>
    <message id="net.ui.move_up">
        <source>Move up</source>
        <translation>上へ移動</translation>
    </message>
    <message id="net.ui.next_month">
        <source>Next month</source>
        <translation>次の月</translation>
    </message>
    <message id="net.ui.no_match">
        <source>No charts match this search.</source>
        <translation>この検索に一致する譜面はありません。</translation>
    </message>
    <message id="net.ui.outcome_unknown">
        <source>Server outcome unknown</source>
        <translation>サーバー側の結果は不明</translation>
    </message>
    <message id="net.ui.password">
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message id="net.ui.pending_upload">
        <source>Pending upload</source>
        <translation>アップロード待ち</translation>
    </message>
    <message id="net.ui.preview_column">
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message id="net.ui.previous_month">
        <source>Previous month</source>
        <translation>前の月</translation>
    </message>
    <message id="net.ui.probe">
        <source>Check connection</source>
        <translation>接続を確認</translation>
    </message>
    <message id="net.ui.probing">
        <source>Checking connection…</source>
        <translation>接続を確認しています…</translation>
    </message>
    <message id="net.ui.query">
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message id="net.ui.query_hint">
        <source>Search by keyword or enter a filter.</source>
        <translation>キーワードで検索するか、絞り込み条件を入力してください。</translation>
    </message>
    <message id="net.ui.query_options">
        <source>Filters</source>
        <translation>絞り込み</translation>
    </message>
    <message id="net.ui.queue_count">
        <source>%1 charts in queue</source>
        <translation>キュー内の譜面: %1 件</translation>
    </message>
    <message id="net.ui.queue_hint">
        <source>Choose a chart folder and add it to the queue.</source>
        <translation>譜面フォルダーを選んでキューに追加してください。</translation>
    </message>
    <message id="net.ui.remember_account">
        <source>Remember account and password</source>
        <translation>アカウントとパスワードを記憶する</translation>
    </message>
    <message id="net.ui.remove_selected">
        <source>Remove selected</source>
        <translation>選択項目を削除</translation>
    </message>
    <message id="net.ui.results">
        <source>%1 results</source>
        <translation>%1 件の結果</translation>
    </message>
    <message id="net.ui.resume">
        <source>Resume download</source>
        <translation>ダウンロードを再開</translation>
    </message>
    <message id="net.ui.retry">
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message id="net.ui.retry_wait">
        <source>Waiting to retry</source>
        <translation>再試行を待っています</translation>
    </message>
    <message id="net.ui.scan_added_1_2">
        <source>Added %1 chart folder(s). %2 charts in queue.</source>
        <translation>譜面フォルダーを %1 件追加しました。キューには %2 件の譜面があります。</translation>
    </message>
    <message id="net.ui.scan_added_skipped_1_2_3_4">
        <source>Added %1 chart folder(s) and skipped %2: %3. %4 charts in queue.</source>
        <translation>譜面フォルダーを %1 件追加し、%2 件をスキップしました：%3。キューには %4 件の譜面があります。</translation>
    </message>
    <message id="net.ui.scanning">
        <source>Scanning chart folders…</source>
        <translation>譜面フォルダーを調べています…</translation>
    </message>
    <message id="net.ui.search_by_hash">
        <source>Chart hash</source>
        <translation>譜面ハッシュ</translation>
    </message>
    <message id="net.ui.search_by_id">
        <source>Chart ID</source>
        <translation>譜面 ID</translation>
    </message>
    <message id="net.ui.search_failed">
        <source>The search could not be made.</source>
        <translation>検索できませんでした。</translation>
    </message>
    <message id="net.ui.search_placeholder">
        <source>Search songs, artists or chart designers…</source>
        <translation>曲名・アーティスト・譜面作者で検索…</translation>
    </message>
    <message id="net.ui.search_suggestions">
        <source>Search suggestions</source>
        <translation>検索候補</translation>
    </message>
    <message id="net.ui.searching">
        <source>Searching…</source>
        <translation>検索しています…</translation>
    </message>
    <message id="net.ui.searching_service">
        <source>Searching the chart-sharing service…</source>
        <translation>譜面共有サービスを検索しています…</translation>
    </message>
    <message id="net.ui.sign_in_first">
        <source>Sign in first: enter your user name and password, then choose Log in. The queue is uploaded after the sign-in.</source>
        <translation>先にログインしてください。ユーザー名とパスワードを入力して「ログイン」を選ぶと、ログイン後にキューがアップロードされます。</translation>
    </message>
    <message id="net.ui.skip_changed">
        <source>a file that changed while it was read</source>
        <translation>読み込み中に変更されたファイルがある</translation>
    </message>
    <message id="net.ui.skip_count_1_2">
        <source>%1 with %2</source>
        <translation>%2：%1 件</translation>
    </message>
    <message id="net.ui.skip_no_chart">
        <source>no maidata.txt</source>
        <translation>maidata.txt がない</translation>
    </message>
    <message id="net.ui.skip_no_image">
        <source>no background image (bg.jpg, bg.jpeg or bg.png)</source>
        <translation>背景画像（bg.jpg、bg.jpeg または bg.png）がない</translation>
    </message>
    <message id="net.ui.skip_no_track">
        <source>no track.mp3</source>
        <translation>track.mp3 がない</translation>
    </message>
    <message id="net.ui.skip_outside">
        <source>files outside the chart root (links)</source>
        <translation>譜面ルートの外にあるファイル（リンク）</translation>
    </message>
    <message id="net.ui.skip_unreadable">
        <source>a file that cannot be read</source>
        <translation>読み込めないファイルがある</translation>
    </message>
    <message id="net.ui.skipped_1">
        <source>Skipped: %1</source>
        <translation>スキップ：%1</translation>
    </message>
    <message id="net.ui.song_title">
        <source>Song title</source>
        <translation>曲名</translation>
    </message>
    <message id="net.ui.sort">
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message id="net.ui.sort_level_asc">
        <source>Lowest level first</source>
        <translation>レベルの低い順</translation>
    </message>
    <message id="net.ui.sort_level_desc">
        <source>Highest level first</source>
        <translation>レベルの高い順</translation>
    </message>
    <message id="net.ui.sort_title_asc">
        <source>Title A to Z</source>
        <translation>タイトル順 (A→Z)</translation>
    </message>
    <message id="net.ui.sort_title_desc">
        <source>Title Z to A</source>
        <translation>タイトル順 (Z→A)</translation>
    </message>
    <message id="net.ui.state">
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message id="net.ui.tag">
        <source>Tag</source>
        <translation>タグ</translation>
    </message>
    <message id="net.ui.untested">
        <source>Not checked</source>
        <translation>未確認</translation>
    </message>
    <message id="net.ui.upload_page">
        <source>Chart upload</source>
        <translation>譜面アップロード</translation>
    </message>
    <message id="net.ui.upload_queue">
        <source>Upload queue</source>
        <translation>キューをアップロード</translation>
    </message>
    <message id="net.ui.upload_summary">
        <source>Upload complete: %1 succeeded, %2 failed, %3 awaiting confirmation</source>
        <translation>アップロード完了: 成功 %1 件、失敗 %2 件、確認待ち %3 件</translation>
    </message>
    <message id="net.ui.user_id">
        <source>User ID</source>
        <translation>ユーザー ID</translation>
    </message>
    <message id="net.ui.username">
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message id="net.ui.view_log">
        <source>View log</source>
        <translation>ログを表示</translation>
    </message>
    <message id="net.upload_batch_stopped_1">
        <source>Upload batch stopped: %1</source>
        <translation>一括アップロードを停止: %1</translation>
    </message>
    <message id="net.upload_cloudflare_challenge">
        <source>Cloudflare challenge or access block detected</source>
        <translation>Cloudflare のチャレンジまたはアクセスブロックを検出しました</translation>
    </message>
    <message id="net.upload_could_not_open_file_1_2">
        <source>Could not open file: %1 (%2)</source>
        <translation>ファイルを開けませんでした: %1 (%2)</translation>
    </message>
    <message id="net.upload_detail_attempt_1">
        <source>Attempt %1</source>
        <translation>試行 %1</translation>
    </message>
    <message id="net.upload_detail_chart_1">
        <source>Chart: %1</source>
        <translation>譜面: %1</translation>
    </message>
    <message id="net.upload_detail_cloudflare_challenge">
        <source>Diagnosis: Cloudflare challenge/access block; the batch was stopped to avoid repeated blocked requests.</source>
        <translation>診断: Cloudflare のチャレンジまたはアクセスブロックです。ブロックされる要求を繰り返さないよう一括処理を停止しました。</translation>
    </message>
    <message id="net.upload_detail_directory_1">
        <source>Directory: %1</source>
        <translation>フォルダー: %1</translation>
    </message>
    <message id="net.upload_detail_http_1_2">
        <source>HTTP: %1 %2</source>
        <translation>HTTP: %1 %2</translation>
    </message>
    <message id="net.upload_detail_local_error_1">
        <source>Local file error: %1</source>
        <translation>ローカルファイルのエラー: %1</translation>
    </message>
    <message id="net.upload_detail_network_1">
        <source>Network error: %1</source>
        <translation>ネットワークエラー: %1</translation>
    </message>
    <message id="net.upload_detail_payload_too_large">
        <source>Diagnosis: the server rejected an oversized upload request (HTTP 413), usually because the PV video is too large. Compress or remove the video and retry. Other charts will continue uploading.</source>
        <translation>診断: サーバーが大きすぎるアップロード要求を拒否しました (HTTP 413)。多くの場合 PV 動画が大きすぎることが原因です。動画を圧縮するか外してから再試行してください。ほかの譜面のアップロードは続きます。</translation>
    </message>
    <message id="net.upload_detail_rate_limited">
        <source>Diagnosis: rate limited by the server or Cloudflare.</source>
        <translation>診断: サーバーまたは Cloudflare によるレート制限です。</translation>
    </message>
    <message id="net.upload_detail_response_body">
        <source>Server response:</source>
        <translation>サーバーの応答:</translation>
    </message>
    <message id="net.upload_detail_stage_1">
        <source>Stage: %1</source>
        <translation>段階: %1</translation>
    </message>
    <message id="net.upload_detail_url_1">
        <source>URL: %1</source>
        <translation>URL: %1</translation>
    </message>
    <message id="net.upload_done">
        <source>Uploaded</source>
        <translation>アップロード済み</translation>
    </message>
    <message id="net.upload_log_saved_1">
        <source>Upload log: %1</source>
        <translation>アップロードログ: %1</translation>
    </message>
    <message id="net.upload_logging_in">
        <source>Signing in to Taviro Net...</source>
        <translation>Taviro Net にサインインしています...</translation>
    </message>
    <message id="net.upload_login_failed_1">
        <source>Taviro Net sign-in failed: %1</source>
        <translation>Taviro Net へのサインインに失敗: %1</translation>
    </message>
    <message id="net.upload_network_error">
        <source>Network request failed.</source>
        <translation>ネットワークリクエストに失敗しました。</translation>
    </message>
    <message id="net.upload_not_uploaded_batch_stopped">
        <source>Not uploaded (batch stopped)</source>
        <translation>未アップロード（一括処理を停止）</translation>
    </message>
    <message id="net.upload_payload_too_large">
        <source>Upload content is too large (HTTP 413); compress or remove the video</source>
        <translation>アップロード内容が大きすぎます (HTTP 413)。動画を圧縮するか外してください</translation>
    </message>
    <message id="net.upload_rate_limit_retry_exhausted">
        <source>Rate limit remained after one delayed retry</source>
        <translation>待機後の再試行でもレート制限が続きました</translation>
    </message>
    <message id="net.upload_rate_limited">
        <source>Request rate limited</source>
        <translation>リクエストがレート制限されました</translation>
    </message>
    <message id="net.upload_rate_limited_retrying_1">
        <source>Rate limited; retrying in %1 s</source>
        <translation>レート制限中。%1 秒後に再試行します</translation>
    </message>
    <message id="net.upload_reply_too_large">
        <source>The service's answer was larger than 16 MiB, so it was not read.</source>
        <translation>サービスの応答が 16 MiB を超えていたため、読み込みませんでした。</translation>
    </message>
    <message id="net.upload_request_timed_out">
        <source>Request timed out.</source>
        <translation>リクエストがタイムアウトしました。</translation>
    </message>
    <message id="net.upload_retry_failed">
        <source>Retry pending uploads</source>
        <translation>未完了のアップロードを再試行</translation>
    </message>
    <message id="net.upload_stage_local_file">
        <source>Open local upload file</source>
        <translation>アップロードするローカルファイルを開く</translation>
    </message>
    <message id="net.upload_stage_login">
        <source>Taviro Net sign-in</source>
        <translation>Taviro Net へのサインイン</translation>
    </message>
    <message id="net.upload_stage_upload">
        <source>Chart upload</source>
        <translation>譜面のアップロード</translation>
    </message>
    <message id="net.upload_uploading">
        <source>Uploading...</source>
        <translation>アップロード中...</translation>
    </message>
    <message id="net.upload_uploading_1">
        <source>Uploading: %1</source>
        <translation>アップロード中: %1</translation>
    </message>
    <message id="net.upload_waiting_before_next_1">
        <source>Next upload starts in %1 s</source>
        <translation>%1 秒後に次のアップロードを開始します</translation>
    </message>
    <message id="net.zip_package_1_2_3">
        <source>ZIP package: %1 -&gt; %2 (%3 ms)</source>
        <translation>ZIP パッケージ: %1 -&gt; %2 (%3 ms)</translation>
    </message>
    <message id="note_stats.break">
        <source>Break</source>
        <translation>Break</translation>
    </message>
    <message id="note_stats.hold">
        <source>Hold</source>
        <translation>Hold</translation>
    </message>
    <message id="note_stats.slide">
        <source>Slide</source>
        <translation>Slide</translation>
    </message>
    <message id="note_stats.tap">
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message id="note_stats.total">
        <source>Total</source>
        <translation>合計</translation>
    </message>
    <message id="note_stats.touch">
        <source>Touch</source>
        <translation>Touch</translation>
    </message>
    <message id="pet.accessible_name">
        <source>Vorlane desktop pet</source>
        <translation>Vorlane デスクトップペット</translation>
    </message>
    <message id="pet.camera_mirror">
        <source>Mirror Camera</source>
        <translation>カメラを反転</translation>
    </message>
    <message id="pet.enlarge">
        <source>Enlarge Desktop Pet</source>
        <translation>デスクトップペットを拡大</translation>
    </message>
    <message id="pet.hide">
        <source>Hide Desktop Pet</source>
        <translation>デスクトップペットを隠す</translation>
    </message>
    <message id="pet.reset_size">
        <source>Reset Desktop Pet Size</source>
        <translation>デスクトップペットのサイズをリセット</translation>
    </message>
    <message id="pet.show">
        <source>Show Desktop Pet</source>
        <translation>デスクトップペットを表示</translation>
    </message>
    <message id="pet.shrink">
        <source>Shrink Desktop Pet</source>
        <translation>デスクトップペットを縮小</translation>
    </message>
    <message id="pet.window_title">
        <source>Vorlane Desktop Pet</source>
        <translation>Vorlane デスクトップペット</translation>
    </message>
    <message id="preferences.auto_completion">
        <source>Auto-completion</source>
        <translation>自動補完</translation>
    </message>
    <message id="preferences.block_input_methods_and_correct_full_width">
        <source>Turn off input methods + correct full-width characters</source>
        <translation>入力メソッドを無効にして全角文字を補正</translation>
    </message>
    <message id="preferences.completion.customize">
        <source>Custom candidates</source>
        <translation>候補をカスタマイズ</translation>
    </message>
    <message id="preferences.completion.delete">
        <source>Delete candidate</source>
        <translation>候補を削除</translation>
    </message>
    <message id="preferences.completion.division">
        <source>Beat subdivision</source>
        <translation>拍の分割</translation>
    </message>
    <message id="preferences.completion.division_hint">
        <source>Enter subdivision</source>
        <translation>分割数を入力</translation>
    </message>
    <message id="preferences.completion.duplicate">
        <source>This candidate already exists</source>
        <translation>この候補はすでにあります</translation>
    </message>
    <message id="preferences.completion.duration">
        <source>Duration</source>
        <translation>長さ</translation>
    </message>
    <message id="preferences.completion.duration_hint">
        <source>Enter duration</source>
        <translation>長さを入力</translation>
    </message>
    <message id="preferences.completion.help">
        <source>&quot;Duration&quot; sets the completion list shown when typing [.
&quot;Beat subdivision&quot; sets the completion list shown when typing {.</source>
        <translation>「長さ」は [ を入力したときに出る補完候補を設定します。
「拍の分割」は { を入力したときに出る補完候補を設定します。</translation>
    </message>
    <message id="preferences.completion.invalid_division">
        <source>Enter a positive integer</source>
        <translation>正の整数を入力してください</translation>
    </message>
    <message id="preferences.completion.invalid_duration">
        <source>Enter a valid hold duration</source>
        <translation>有効なホールド時間を入力してください</translation>
    </message>
    <message id="preferences.completion.invalid_duration_suffix">
        <source>Enter a valid duration suffix</source>
        <translation>有効な時間の後半部分を入力してください</translation>
    </message>
    <message id="preferences.completion.reset">
        <source>Restore defaults</source>
        <translation>既定に戻す</translation>
    </message>
    <message id="preferences.completion.reset_hint">
        <source>Restore default state</source>
        <translation>既定の状態に戻します</translation>
    </message>
    <message id="preferences.completion.reset_question">
        <source>Restore default candidates?</source>
        <translation>候補を既定に戻しますか？</translation>
    </message>
    <message id="preferences.correct_full_width_only">
        <source>Correct full-width characters only</source>
        <translation>全角文字の補正のみ</translation>
    </message>
    <message id="preferences.editor_auto_wrap">
        <source>Word wrap</source>
        <translation>折り返し</translation>
    </message>
    <message id="preferences.editor_overview_ruler">
        <source>Overview ruler</source>
        <translation>概要ルーラー</translation>
    </message>
    <message id="preferences.editor_scroll_past_end">
        <source>Scroll to top of final line</source>
        <translation>最終行を先頭までスクロール</translation>
    </message>
    <message id="preferences.editor_selection_beat_display">
        <source>Show selection beat count</source>
        <translation>選択範囲の拍数を表示</translation>
    </message>
    <message id="preferences.input_handling">
        <source>Input methods and character correction</source>
        <translation>入力メソッドと文字の補正</translation>
    </message>
    <message id="preferences.leave_input_unchanged">
        <source>Leave unchanged</source>
        <translation>入力をそのままにする</translation>
    </message>
    <message id="preferences.off">
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message id="preferences.on">
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message id="preferences.reset_notice.text">
        <source>The settings file could not be read because it is damaged, so the default settings are in use. The damaged file is kept as %1</source>
        <translation>設定ファイルが破損していて読み込めなかったため、既定の設定を使用しています。破損したファイルは %1 として残してあります</translation>
    </message>
    <message id="preferences.reset_notice.title">
        <source>Settings reset to defaults</source>
        <translation>設定を既定値に戻しました</translation>
    </message>
    <message id="preferences.save_blocked_notice.fifo">
        <source>a FIFO (named pipe) stands in the file's place.</source>
        <translation>ファイルの場所に FIFO（名前付きパイプ）があります。</translation>
    </message>
    <message id="preferences.save_blocked_notice.folder">
        <source>a folder stands in the file's place.</source>
        <translation>ファイルの場所にフォルダーがあります。</translation>
    </message>
    <message id="preferences.save_blocked_notice.newer">
        <source>the file comes from a newer version of Vorlane and is kept as it is.</source>
        <translation>このファイルは新しいバージョンの Vorlane のものなので、そのまま残します。</translation>
    </message>
    <message id="preferences.save_blocked_notice.special">
        <source>something other than a regular file stands in the file's place.</source>
        <translation>ファイルの場所に通常のファイル以外のものがあります。</translation>
    </message>
    <message id="preferences.save_blocked_notice.text">
        <source>Settings cannot be saved to %1: %2 Changes made now last only until Vorlane closes.</source>
        <translation>設定を %1 に保存できません：%2今行った変更は Vorlane を閉じるまでのみ有効です。</translation>
    </message>
    <message id="preferences.save_blocked_notice.title">
        <source>Settings cannot be saved</source>
        <translation>設定を保存できません</translation>
    </message>
    <message id="preferences.save_blocked_notice.unreadable">
        <source>the file cannot be read, so it is not replaced.</source>
        <translation>ファイルを読み込めないため、置き換えません。</translation>
    </message>
    <message id="preferences.save_blocked_notice.unwritable">
        <source>the file or its folder cannot be written.</source>
        <translation>ファイルまたはそのフォルダーに書き込めません。</translation>
    </message>
    <message id="preview.audio_unavailable.error_code">
        <source>Audio error code: %1</source>
        <translation>オーディオエラーコード: %1</translation>
    </message>
    <message id="preview.audio_unavailable.message">
        <source>The audio output device could not be opened, so the preview is playing silently. Check the default output device in your system sound settings, or close any app that holds the device exclusively, then play again.</source>
        <translation>オーディオ出力デバイスを開けなかったため、プレビューは無音で再生されています。システムのサウンド設定で既定の出力デバイスを確認するか、デバイスを占有しているアプリを閉じてから、もう一度再生してください。</translation>
    </message>
    <message id="preview.audio_unavailable.title">
        <source>Can't Play Sound</source>
        <translation>音声を再生できません</translation>
    </message>
    <message id="preview.canvas.free_aspect">
        <source>Free Aspect</source>
        <translation>自由なアスペクト比</translation>
    </message>
    <message id="preview.canvas.hide_pv">
        <source>Hide PV</source>
        <translation>PV を隠す</translation>
    </message>
    <message id="preview.canvas.menu_description">
        <source>Open picture options</source>
        <translation>画面オプションを開く</translation>
    </message>
    <message id="preview.canvas.menu_tooltip">
        <source>Picture Options</source>
        <translation>画面オプション</translation>
    </message>
    <message id="preview.pause">
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message id="preview.play">
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message id="preview.range_mode">
        <source>Range playback mode</source>
        <translation>範囲再生モード</translation>
    </message>
    <message id="preview.stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="preview.window.always_on_top">
        <source>Keep Preview on Top</source>
        <translation>プレビューを最前面に固定</translation>
    </message>
    <message id="preview.window.detach">
        <source>Detach Preview</source>
        <translation>プレビューを切り離す</translation>
    </message>
    <message id="preview.window.disable_always_on_top">
        <source>Restore Normal Window Order</source>
        <translation>通常のウィンドウ順序に戻す</translation>
    </message>
    <message id="preview.window.dock">
        <source>Return to Main Window</source>
        <translation>メインウィンドウに戻す</translation>
    </message>
    <message id="preview.window.show">
        <source>Show Preview Window</source>
        <translation>プレビューウィンドウを表示</translation>
    </message>
    <message id="preview.window.title">
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message id="qml.1">
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message id="qml.1_errors_2_warnings">
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message id="qml.1_has_not_yet_been_migrated_to_the_qml_interface">
        <source>%1 has not yet been migrated to the QML interface.</source>
        <translation>%1 はまだ QML インターフェースに移行されていません。</translation>
    </message>
    <message id="qml.1_line_2">
        <source>%1, line %2</source>
        <translation>%1、%2 行目</translation>
    </message>
    <message id="qml.1x">
        <source>%1x</source>
        <translation>%1x</translation>
    </message>
    <message id="qml.about_vorlane">
        <source>About Vorlane</source>
        <translation>Vorlane について</translation>
    </message>
    <message id="qml.add">
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message id="qml.align_to_the_1_384_grid">
        <source>Align to 1/384 of a measure</source>
        <translation>1/384 小節グリッドに揃える</translation>
    </message>
    <message id="qml.all_files">
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message id="qml.all_files_2">
        <source>All files (*.*)</source>
        <translation>すべてのファイル (*.*)</translation>
    </message>
    <message id="qml.analyzing">
        <source>Analyzing…</source>
        <translation>解析中…</translation>
    </message>
    <message id="qml.automatic">
        <source>Automatic</source>
        <translation>自動</translation>
    </message>
    <message id="qml.back">
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message id="qml.background_mask_opacity">
        <source>Background mask opacity</source>
        <translation>背景マスクの不透明度</translation>
    </message>
    <message id="qml.batch">
        <source>Batch</source>
        <translation>一括</translation>
    </message>
    <message id="qml.batch_compress_videos">
        <source>Batch-compress videos</source>
        <translation>動画を一括圧縮</translation>
    </message>
    <message id="qml.blur_radius">
        <source>Blur radius</source>
        <translation>ぼかし半径</translation>
    </message>
    <message id="qml.body_font_preview">
        <source>Body-font preview</source>
        <translation>本文フォントの見本</translation>
    </message>
    <message id="qml.bookmark_name">
        <source>Bookmark name</source>
        <translation>ブックマーク名</translation>
    </message>
    <message id="qml.bookmarks">
        <source>Bookmarks</source>
        <translation>ブックマーク</translation>
    </message>
    <message id="qml.bpm">
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message id="qml.cancelling">
        <source>Cancelling…</source>
        <translation>キャンセル中…</translation>
    </message>
    <message id="qml.canvas_frame_rate">
        <source>Canvas frame rate</source>
        <translation>キャンバスのフレームレート</translation>
    </message>
    <message id="qml.chart">
        <source>Chart</source>
        <translation>譜面</translation>
    </message>
    <message id="qml.chart_designer_1">
        <source>Chart Designer: %1</source>
        <translation>譜面作者: %1</translation>
    </message>
    <message id="qml.choose_a_folder_to_scan">
        <source>Choose a folder to scan</source>
        <translation>スキャンするフォルダーを選択</translation>
    </message>
    <message id="qml.close_1">
        <source>Close %1</source>
        <translation>%1 を閉じる</translation>
    </message>
    <message id="qml.close_bottom_panel">
        <source>Close bottom panel</source>
        <translation>下部パネルを閉じる</translation>
    </message>
    <message id="qml.close_ctrl_w">
        <source>Close (Ctrl+W)</source>
        <translation>閉じる (Ctrl+W)</translation>
    </message>
    <message id="qml.close_document">
        <source>Close document</source>
        <translation>ドキュメントを閉じる</translation>
    </message>
    <message id="qml.close_sidebar">
        <source>Close sidebar</source>
        <translation>サイドバーを閉じる</translation>
    </message>
    <message id="qml.collapse_bookmarks">
        <source>Collapse bookmarks</source>
        <translation>ブックマークを折りたたむ</translation>
    </message>
    <message id="qml.count_in_beats">
        <source>Count-in beats</source>
        <translation>カウントイン拍数</translation>
    </message>
    <message id="qml.create_bookmark">
        <source>Create bookmark</source>
        <translation>ブックマークを作成</translation>
    </message>
    <message id="qml.custom">
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message id="qml.delete_current_difficulty">
        <source>Delete current difficulty</source>
        <translation>現在の難易度を削除</translation>
    </message>
    <message id="qml.detect">
        <source>Detect</source>
        <translation>検出</translation>
    </message>
    <message id="qml.difficulty_card_fonts">
        <source>Difficulty-card fonts</source>
        <translation>難易度カードのフォント</translation>
    </message>
    <message id="qml.enable_application_background">
        <source>Enable application background</source>
        <translation>アプリの背景を有効にする</translation>
    </message>
    <message id="qml.enable_clock_count">
        <source>Enable clock_count</source>
        <translation>clock_count を有効にする</translation>
    </message>
    <message id="qml.errors">
        <source>Errors</source>
        <translation>エラー</translation>
    </message>
    <message id="qml.expand_bookmarks">
        <source>Expand bookmarks</source>
        <translation>ブックマークを展開</translation>
    </message>
    <message id="qml.export_selection">
        <source>Export selection</source>
        <translation>選択範囲をエクスポート</translation>
    </message>
    <message id="qml.find_and_replace">
        <source>Find and replace</source>
        <translation>検索と置換</translation>
    </message>
    <message id="qml.follow_current_chart_source_position">
        <source>Follow current chart-source position</source>
        <translation>譜面ソースの現在位置に追従</translation>
    </message>
    <message id="qml.format_syntax">
        <source>Output format</source>
        <translation>出力形式</translation>
    </message>
    <message id="qml.hand_radius">
        <source>Hand radius</source>
        <translation>手の半径</translation>
    </message>
    <message id="qml.hardware_decoding">
        <source>Hardware decoding</source>
        <translation>ハードウェアデコード</translation>
    </message>
    <message id="qml.hardware_decoding_unavailable">
        <source>Hardware decoding (this system decodes in software)</source>
        <translation>ハードウェアデコード（このシステムではソフトウェアでデコード）</translation>
    </message>
    <message id="qml.hud_font_area">
        <source>HUD font area</source>
        <translation>HUD フォントの領域</translation>
    </message>
    <message id="qml.image_opacity">
        <source>Image opacity</source>
        <translation>画像の不透明度</translation>
    </message>
    <message id="qml.import_hud_font">
        <source>Import HUD font</source>
        <translation>HUD フォントを読み込む</translation>
    </message>
    <message id="qml.import_intro_difficulty_card_fonts">
        <source>Import intro difficulty-card fonts</source>
        <translation>イントロの難易度カードにフォントを取り込む</translation>
    </message>
    <message id="qml.insert_2_beats_of_black_screen_bpm_3_about_4_seconds_at_the_begi">
        <source>Insert %2 beats of black screen (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</source>
        <translation>%1 の先頭に %2 拍分の黒画面（BPM %3、約 %4 秒）を挿入します。現在のファイルは %5 にバックアップされます。</translation>
    </message>
    <message id="qml.insert_2_beats_of_silence_bpm_3_about_4_seconds_at_the_beginning">
        <source>Insert %2 beats of silence (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</source>
        <translation>%1 の先頭に %2 拍分の無音（BPM %3、約 %4 秒）を挿入します。現在のファイルは %5 にバックアップされます。</translation>
    </message>
    <message id="qml.interface">
        <source>Interface</source>
        <translation>インターフェース</translation>
    </message>
    <message id="qml.jump_to_this_line">
        <source>Jump to this line</source>
        <translation>この行へ移動</translation>
    </message>
    <message id="qml.latency_calibration">
        <source>Latency calibration</source>
        <translation>遅延キャリブレーション</translation>
    </message>
    <message id="qml.level">
        <source>Level</source>
        <translation>レベル</translation>
    </message>
    <message id="qml.line_1_2">
        <source>Line %1: %2</source>
        <translation>%1 行目: %2</translation>
    </message>
    <message id="qml.line_1_column_2">
        <source>Line %1, column %2</source>
        <translation>%1 行、%2 列</translation>
    </message>
    <message id="qml.match_case">
        <source>Match case</source>
        <translation>大文字と小文字を区別</translation>
    </message>
    <message id="qml.maximize">
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message id="qml.milliseconds_value">
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message id="qml.minimize">
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message id="qml.more">
        <source>More</source>
        <translation>その他</translation>
    </message>
    <message id="qml.muri_analysis">
        <source>Muri analysis</source>
        <translation>無理判定</translation>
    </message>
    <message id="qml.mute">
        <source>Mute</source>
        <translation>ミュート</translation>
    </message>
    <message id="qml.mute_break_star_tail_judgement_sound">
        <source>Mute Break star-tail judgement sound</source>
        <translation>Break スライド終点の判定音をミュート</translation>
    </message>
    <message id="qml.n_errors">
        <source>%1 errors</source>
        <translation>エラー %1 件</translation>
    </message>
    <message id="qml.n_warnings">
        <source>%1 warnings</source>
        <translation>警告 %1 件</translation>
    </message>
    <message id="qml.navigate_back">
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message id="qml.navigate_forward">
        <source>Forward</source>
        <translation>進む</translation>
    </message>
    <message id="qml.next">
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message id="qml.no_background_image_selected">
        <source>No background image selected</source>
        <translation>背景画像が選択されていません</translation>
    </message>
    <message id="qml.no_backups">
        <source>No backups</source>
        <translation>バックアップはありません</translation>
    </message>
    <message id="qml.no_recent_documents">
        <source>No recent documents</source>
        <translation>最近使ったドキュメントはありません</translation>
    </message>
    <message id="qml.normal_rendering">
        <source>Normal rendering</source>
        <translation>通常描画</translation>
    </message>
    <message id="qml.normalize_selected_lines_1_2">
        <source>Range: selected text within lines %1–%2</source>
        <translation>範囲: %1–%2 行目の選択テキスト</translation>
    </message>
    <message id="qml.normalize_the_entire_chart_source">
        <source>Range: entire chart source</source>
        <translation>範囲: 譜面ソース全体</translation>
    </message>
    <message id="qml.normalize_whole_chart">
        <source>Format Chart</source>
        <translation>譜面を整形</translation>
    </message>
    <message id="qml.not_yet_available_in_qml">
        <source>Not yet available in QML</source>
        <translation>QML ではまだ利用できません</translation>
    </message>
    <message id="qml.offset">
        <source>Offset</source>
        <translation>オフセット</translation>
    </message>
    <message id="qml.one_error">
        <source>1 error</source>
        <translation>エラー 1 件</translation>
    </message>
    <message id="qml.one_field_equals_value_per_line">
        <source>&amp;field=value</source>
        <translation>&amp;field=value</translation>
    </message>
    <message id="qml.one_warning">
        <source>1 warning</source>
        <translation>警告 1 件</translation>
    </message>
    <message id="qml.open_bottom_panel">
        <source>Open bottom panel</source>
        <translation>下部パネルを開く</translation>
    </message>
    <message id="qml.open_chart_info_or_add_a_difficulty">
        <source>Open metadata, or add a difficulty</source>
        <translation>メタデータを開くか、難易度を追加してください</translation>
    </message>
    <message id="qml.open_metadata_a_difficulty_or_the_chart_again">
        <source>Open metadata or a difficulty from the sidebar, or open this chart again from File ▸ Open recent</source>
        <translation>サイドバーからメタデータか難易度を開くか、ファイル ▸ 最近使ったファイル からこの譜面をもう一度開いてください</translation>
    </message>
    <message id="qml.open_playback_speed_presets">
        <source>Open playback-speed presets</source>
        <translation>再生速度のプリセットを開く</translation>
    </message>
    <message id="qml.open_sidebar">
        <source>Open sidebar</source>
        <translation>サイドバーを開く</translation>
    </message>
    <message id="qml.open_timeline_settings">
        <source>Open timeline settings</source>
        <translation>タイムラインの設定を開く</translation>
    </message>
    <message id="qml.open_timeline_zoom_presets">
        <source>Open timeline zoom presets</source>
        <translation>タイムラインのズームプリセットを開く</translation>
    </message>
    <message id="qml.other_fields">
        <source>Other fields</source>
        <translation>その他のフィールド</translation>
    </message>
    <message id="qml.output_folder">
        <source>Output folder</source>
        <translation>出力フォルダー</translation>
    </message>
    <message id="qml.playback_speed">
        <source>Playback speed</source>
        <translation>再生速度</translation>
    </message>
    <message id="qml.preview_rendering_mode">
        <source>Preview rendering mode</source>
        <translation>プレビューの描画モード</translation>
    </message>
    <message id="qml.previous">
        <source>Previous</source>
        <translation>前へ</translation>
    </message>
    <message id="qml.pv_frame_rate">
        <source>PV frame rate</source>
        <translation>PV のフレームレート</translation>
    </message>
    <message id="qml.recording">
        <source>Recording…</source>
        <translation>記録中…</translation>
    </message>
    <message id="qml.remove">
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message id="qml.render_level_as_text">
        <source>Render level as text</source>
        <translation>レベルを文字で描く</translation>
    </message>
    <message id="qml.reset_hud_font">
        <source>Reset HUD font</source>
        <translation>HUD フォントをリセット</translation>
    </message>
    <message id="qml.reset_intro_difficulty_card_fonts">
        <source>Reset intro difficulty-card fonts</source>
        <translation>イントロの難易度カードのフォントをリセット</translation>
    </message>
    <message id="qml.restore_all_defaults">
        <source>Restore all defaults</source>
        <translation>すべて既定に戻す</translation>
    </message>
    <message id="qml.restore_backup">
        <source>Restore backup</source>
        <translation>バックアップから復元</translation>
    </message>
    <message id="qml.restore_backup_1">
        <source>Restore backup (%1)</source>
        <translation>バックアップを復元（%1）</translation>
    </message>
    <message id="qml.restore_defaults">
        <source>Restore defaults</source>
        <translation>既定に戻す</translation>
    </message>
    <message id="qml.restore_local_defaults">
        <source>Restore local defaults</source>
        <translation>ローカルの既定値に戻す</translation>
    </message>
    <message id="qml.save_entire_document">
        <source>Save entire document</source>
        <translation>ドキュメント全体を保存</translation>
    </message>
    <message id="qml.save_simai_file">
        <source>Save Simai file</source>
        <translation>Simai ファイルを保存</translation>
    </message>
    <message id="qml.scale_mode">
        <source>Scale mode</source>
        <translation>拡大縮小の方法</translation>
    </message>
    <message id="qml.select_current_line">
        <source>Select current line</source>
        <translation>現在の行を選択</translation>
    </message>
    <message id="qml.set_as_local_default">
        <source>Set as local default</source>
        <translation>ローカルの既定値に設定</translation>
    </message>
    <message id="qml.shortcut_moved">
        <source>Moved shortcut %1 from %2 to %3.</source>
        <translation>ショートカット %1 を %2 から %3 に移しました。</translation>
    </message>
    <message id="qml.shortcut_reserved">
        <source>Shortcut %1 is used by %2 and can't be assigned to %3.</source>
        <translation>ショートカット %1 は %2 が使っているため、%3 には割り当てられません。</translation>
    </message>
    <message id="qml.shortcut_unassigned">
        <source>Not set</source>
        <translation>未設定</translation>
    </message>
    <message id="qml.show_all_open_editors">
        <source>Show all open editors</source>
        <translation>開いているエディターをすべて表示</translation>
    </message>
    <message id="qml.show_chart_information">
        <source>Show chart information</source>
        <translation>譜面情報を表示</translation>
    </message>
    <message id="qml.simai_files_txt_simai">
        <source>Simai files (*.txt *.simai)</source>
        <translation>Simai ファイル (*.txt *.simai)</translation>
    </message>
    <message id="qml.smooth_star_clear_animation">
        <source>Smooth slide rendering</source>
        <translation>スライドを滑らかに描画</translation>
    </message>
    <message id="qml.software_decoding">
        <source>Software decoding</source>
        <translation>ソフトウェアデコード</translation>
    </message>
    <message id="qml.sound_effect_volume">
        <source>Sound-effect volume</source>
        <translation>効果音の音量</translation>
    </message>
    <message id="qml.start_audition">
        <source>Start audition</source>
        <translation>試聴を開始</translation>
    </message>
    <message id="qml.start_compression">
        <source>Start compression</source>
        <translation>圧縮を開始</translation>
    </message>
    <message id="qml.subdivision">
        <source>Subdivision</source>
        <translation>分割</translation>
    </message>
    <message id="qml.the_current_difficulty_and_its_source_will_be_removed_from_the_d">
        <source>The current difficulty and its source will be removed from the document.</source>
        <translation>現在の難易度とその譜面がドキュメントから削除されます。</translation>
    </message>
    <message id="qml.this_entry_will_remain_here_and_become_available_when_the_featur">
        <source>This entry will remain here and become available when the feature is complete.</source>
        <translation>この項目はここに残り、機能が完成すると利用できるようになります。</translation>
    </message>
    <message id="qml.timeline_frame_rate">
        <source>Timeline frame rate</source>
        <translation>タイムラインのフレームレート</translation>
    </message>
    <message id="qml.timeline_settings">
        <source>Timeline settings</source>
        <translation>タイムラインの設定</translation>
    </message>
    <message id="qml.timeline_zoom">
        <source>Timeline zoom</source>
        <translation>タイムラインのズーム</translation>
    </message>
    <message id="qml.title_font_preview">
        <source>Title-font preview</source>
        <translation>タイトルフォントの見本</translation>
    </message>
    <message id="qml.tools">
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message id="qml.undo">
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message id="qml.unmute">
        <source>Unmute</source>
        <translation>ミュート解除</translation>
    </message>
    <message id="qml.video_decoding">
        <source>Video decoding</source>
        <translation>動画のデコード</translation>
    </message>
    <message id="qml.view_settings">
        <source>View settings</source>
        <translation>表示設定</translation>
    </message>
    <message id="qml.visuals">
        <source>Visuals</source>
        <translation>ビジュアル</translation>
    </message>
    <message id="qml.whole_words">
        <source>Whole words</source>
        <translation>単語全体</translation>
    </message>
    <message id="qml.zoom_in">
        <source>Zoom in</source>
        <translation>拡大</translation>
    </message>
    <message id="qml.zoom_out">
        <source>Zoom out</source>
        <translation>縮小</translation>
    </message>
    <message id="setup.completion_hint">
        <source>Customize completion candidates in Preferences.</source>
        <translation>補完候補は環境設定で変更できます。</translation>
    </message>
    <message id="setup.configure">
        <source>Set up appearance, layout, navigation and the editor. You can change these later in Preferences.</source>
        <translation>外観、レイアウト、ナビゲーション、エディターを設定します。これらは後から環境設定で変更できます。</translation>
    </message>
    <message id="setup.finish">
        <source>Finish setup</source>
        <translation>セットアップを完了</translation>
    </message>
    <message id="setup.import_pending">
        <source>Settings from the previous version were loaded, but saving failed. Check the configuration directory permissions and confirm appearance, layout, navigation and the editor.</source>
        <translation>以前のバージョンの設定を読み込みましたが、保存に失敗しました。設定ディレクトリの権限を確認し、外観、レイアウト、ナビゲーション、エディターを確認してください。</translation>
    </message>
    <message id="setup.imported">
        <source>Settings from the previous version are in place. Confirm appearance, layout, navigation and the editor; you can change them later in Preferences.</source>
        <translation>以前のバージョンの設定を引き継ぎました。外観、レイアウト、ナビゲーション、エディターを確認してください。後から環境設定で変更できます。</translation>
    </message>
    <message id="setup.navigation_hint">
        <source>Standard mode: Sidebar tabs are grouped by function.
Classic mode: All functions are on one page, similar to the layout in earlier versions.</source>
        <translation>標準モード: サイドバーのタブが機能ごとにまとまります。
クラシックモード: すべての機能が 1 ページにまとまり、以前のバージョンに近い配置です。</translation>
    </message>
    <message id="setup.save_failed">
        <source>Settings could not be saved. Check configuration directory permissions and try again.</source>
        <translation>設定を保存できませんでした。設定ディレクトリの権限を確認して、もう一度お試しください。</translation>
    </message>
    <message id="setup.skip">
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message id="setup.welcome">
        <source>Welcome to Vorlane</source>
        <translation>Vorlane へようこそ</translation>
    </message>
    <message id="setup.wizard">
        <source>Beginner guide</source>
        <translation>初心者ガイド</translation>
    </message>
    <message id="shell.follow_code">
        <source>Follow Code</source>
        <translation>コードに追従</translation>
    </message>
    <message id="shell.timeline_measure_line_brightness">
        <source>Grid Line Brightness</source>
        <translation>グリッド線の明るさ</translation>
    </message>
    <message id="shell.timeline_waveform_brightness">
        <source>Waveform Brightness</source>
        <translation>波形の明るさ</translation>
    </message>
    <message id="shortcut.editor.overwrite_mode">
        <source>Overwrite Mode</source>
        <translation>上書きモード</translation>
    </message>
    <message id="shortcut.file.quit">
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message id="shortcut.preview.pause_display_hold">
        <source>Flip Judge Area / PV While Paused (Hold)</source>
        <translation>一時停止中に判定エリア / PV を切り替え (長押し)</translation>
    </message>
    <message id="shortcut.preview.play_pause_global">
        <source>Play/Pause Preview</source>
        <translation>プレビューを再生/一時停止</translation>
    </message>
    <message id="shortcut.preview.play_pause_non_text">
        <source>Play/Pause Preview (Outside Editor)</source>
        <translation>プレビューを再生/一時停止 (エディター外)</translation>
    </message>
    <message id="shortcut.preview.speed_down">
        <source>Playback Speed -</source>
        <translation>再生速度 -</translation>
    </message>
    <message id="shortcut.preview.speed_up">
        <source>Playback Speed +</source>
        <translation>再生速度 +</translation>
    </message>
    <message id="shortcut.preview.stop_or_play">
        <source>Stop or Play Preview</source>
        <translation>プレビューを停止または再生</translation>
    </message>
    <message id="shortcut.timeline.zoom_in">
        <source>Timeline Zoom In</source>
        <translation>タイムラインを拡大</translation>
    </message>
    <message id="shortcut.timeline.zoom_out">
        <source>Timeline Zoom Out</source>
        <translation>タイムラインを縮小</translation>
    </message>
    <message id="shortcut.transform.clear_complete_elements">
        <source>Clear Complete Elements</source>
        <translation>要素をすべて消去</translation>
    </message>
    <message id="shortcut.transform.reset_tap_notes">
        <source>Reset Tap Notes</source>
        <translation>タップノーツに戻す</translation>
    </message>
    <message id="shortcut.ui.zoom_in">
        <source>Zoom In Interface</source>
        <translation>画面を拡大</translation>
    </message>
    <message id="shortcut.ui.zoom_out">
        <source>Zoom Out Interface</source>
        <translation>画面を縮小</translation>
    </message>
    <message id="shortcut.ui.zoom_reset">
        <source>Reset Interface Zoom</source>
        <translation>画面の拡大率をリセット</translation>
    </message>
    <message id="shortcuts.reset_notice.text">
        <source>The shortcuts file could not be read because it is damaged, so the default shortcuts are in use. The damaged file is kept as %1</source>
        <translation>ショートカットファイルが破損していて読み込めなかったため、既定のショートカットを使用しています。破損したファイルは %1 として残してあります</translation>
    </message>
    <message id="shortcuts.reset_notice.title">
        <source>Shortcuts reset to defaults</source>
        <translation>ショートカットを既定値に戻しました</translation>
    </message>
    <message id="sidebar.add_difficulty">
        <source>+ Add Diff.</source>
        <translation>＋ 難易度を追加</translation>
    </message>
    <message id="sidebar.export">
        <source>Export</source>
        <translation>エクスポート</translation>
    </message>
    <message id="sidebar.menu">
        <source>Menu</source>
        <translation>メニュー</translation>
    </message>
    <message id="startup.argument_not_text">
        <source>The argument &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so it cannot name a file exactly and would name another one; nothing was opened or written. Rename the file or folder to a UTF-8 name.</source>
        <translation>引数「%1」は UTF-8 のテキストではありません (\xNN と表示したバイト)。そのためファイルを正確に指定できず、別のファイルを指してしまいます。何も開かず、何も書き込んでいません。ファイルまたはフォルダーの名前を UTF-8 の名前に変更してください。</translation>
    </message>
    <message id="startup.display_lost">
        <source>The connection to the display was lost; unsaved changes are kept for the next start.</source>
        <translation>ディスプレイとの接続が失われました。未保存の変更は次回の起動用に保持されます。</translation>
    </message>
    <message id="startup.display_unreachable">
        <source>The display &quot;%1&quot; named by DISPLAY cannot be reached: no X server answers there, or it refused this program. Set DISPLAY to a running display or run under xvfb-run.</source>
        <translation>DISPLAY で指定されたディスプレイ「%1」に接続できません。そこで応答する X サーバーがないか、このプログラムの接続が拒否されました。DISPLAY を動作中のディスプレイに設定するか、xvfb-run で実行してください。</translation>
    </message>
    <message id="startup.environment_not_text">
        <source>The folder in %1 (&quot;%2&quot;) is not UTF-8 text (the bytes shown as \xNN), so it cannot name a folder exactly and would name another one; nothing was opened or written. Set %1 to a folder with a UTF-8 name.</source>
        <translation>%1 のフォルダー (「%2」) は UTF-8 のテキストではありません (\xNN と表示したバイト)。そのためフォルダーを正確に指定できず、別のフォルダーを指してしまいます。何も開かず、何も書き込んでいません。%1 を UTF-8 の名前のフォルダーに設定してください。</translation>
    </message>
    <message id="startup.no_display">
        <source>No display found: set DISPLAY or run under xvfb-run</source>
        <translation>ディスプレイが見つかりません。DISPLAY を設定するか、xvfb-run で実行してください</translation>
    </message>
    <message id="startup.qml_failed">
        <source>Failed to start QML UI (v2).</source>
        <translation>QML UI (v2) を起動できませんでした。</translation>
    </message>
    <message id="startup.working_folder_not_text">
        <source>The working folder &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so the relative path &quot;%2&quot; cannot name a file exactly and would name another one; nothing was opened or written. Start in a folder with a UTF-8 name or give the full path.</source>
        <translation>作業フォルダー「%1」は UTF-8 のテキストではありません (\xNN と表示したバイト)。そのため相対パス「%2」はファイルを正確に指定できず、別のファイルを指してしまいます。何も開かず、何も書き込んでいません。UTF-8 の名前のフォルダーで起動するか、完全なパスを指定してください。</translation>
    </message>
    <message id="status.restore_backup.loaded">
        <source>Restored from backup. Save to keep the changes.</source>
        <translation>バックアップから復元しました。変更を残すには保存してください。</translation>
    </message>
    <message id="status.update_available">
        <source>Version %1 available</source>
        <translation>バージョン %1 を利用できます</translation>
    </message>
    <message id="timeline.playback_speed">
        <source>Playback Speed</source>
        <translation>再生速度</translation>
    </message>
    <message id="toast.operation_failed">
        <source>%1 failed: %2</source>
        <translation>%1 に失敗しました: %2</translation>
    </message>
    <message id="toast.operation_partially_failed">
        <source>%1 was applied only in part: %2</source>
        <translation>%1 は一部にしか適用されませんでした: %2</translation>
    </message>
    <message id="toast.selection_required">
        <source>select part of the chart first</source>
        <translation>先に譜面の一部を選択してください</translation>
    </message>
    <message id="toast.subdivision_incompatible">
        <source>the selected beats do not fit that subdivision</source>
        <translation>選択した拍はその分割に合いません</translation>
    </message>
    <message id="toast.subdivision_limit">
        <source>the subdivision is already at its limit</source>
        <translation>分割は既に上限または下限です</translation>
    </message>
    <message id="track_metadata.background_image_exists_overwrite">
        <source>This chart already has cover media. Replace it? The old file will be kept as a backup.</source>
        <translation>この譜面には既にカバーがあります。置き換えますか？古いファイルはバックアップとして残ります。</translation>
    </message>
    <message id="track_metadata.background_video_exists_overwrite">
        <source>This chart already has a PV. Replace it? The old file will be kept as a backup.</source>
        <translation>この譜面には既に PV があります。置き換えますか？古いファイルはバックアップとして残ります。</translation>
    </message>
    <message id="track_metadata.delete_pv">
        <source>Remove PV</source>
        <translation>PV を削除</translation>
    </message>
    <message id="track_metadata.delete_pv_confirm">
        <source>Remove the PV from this chart? It will be moved to a timestamped backup.</source>
        <translation>この譜面から PV を削除しますか？日時付きのバックアップに移動されます。</translation>
    </message>
    <message id="track_metadata.deleted_pv">
        <source>PV removed; the old file was kept as a backup.</source>
        <translation>PV を削除しました。古いファイルはバックアップとして残っています。</translation>
    </message>
    <message id="track_metadata.failed_to_decode_embedded_cover">
        <source>Failed to decode embedded cover (MIME=%1).</source>
        <translation>埋め込みカバーをデコードできませんでした (MIME=%1)。</translation>
    </message>
    <message id="track_metadata.failed_to_import_media">
        <source>Could not import the media.

Error: %1</source>
        <translation>メディアを取り込めませんでした。

エラー: %1</translation>
    </message>
    <message id="track_metadata.failed_to_read_image">
        <source>The selected file could not be decoded as an image.</source>
        <translation>選択したファイルを画像としてデコードできませんでした。</translation>
    </message>
    <message id="track_metadata.failed_to_remove_media">
        <source>Could not remove the PV.

Error: %1</source>
        <translation>PV を削除できませんでした。

エラー: %1</translation>
    </message>
    <message id="track_metadata.image_file_filter">
        <source>Images (*.jpg *.jpeg *.png)</source>
        <translation>画像 (*.jpg *.jpeg *.png)</translation>
    </message>
    <message id="track_metadata.import_background_video">
        <source>Import PV</source>
        <translation>PV を取り込む</translation>
    </message>
    <message id="track_metadata.import_file">
        <source>Import file</source>
        <translation>ファイルを取り込む</translation>
    </message>
    <message id="track_metadata.imported_background_image">
        <source>Cover imported to %1.</source>
        <translation>カバーを %1 に取り込みました。</translation>
    </message>
    <message id="track_metadata.imported_background_video">
        <source>PV imported to %1.</source>
        <translation>PV を %1 に取り込みました。</translation>
    </message>
    <message id="track_metadata.metadata_audio_file_filter">
        <source>MP3 audio (*.mp3)</source>
        <translation>MP3 音声 (*.mp3)</translation>
    </message>
    <message id="track_metadata.no_id3v2_tag_was_found">
        <source>No ID3v2 tag was found in the selected MP3.</source>
        <translation>選択した MP3 に ID3v2 タグが見つかりませんでした。</translation>
    </message>
    <message id="track_metadata.overwrote_bg_jpg_with_embedded">
        <source>Replaced bg.jpg with the cover embedded in the audio file; the old file was kept as a backup.</source>
        <translation>bg.jpg を音声ファイルに埋め込まれたカバーで置き換えました。古いファイルはバックアップとして残っています。</translation>
    </message>
    <message id="track_metadata.read_from_audio">
        <source>Read audio tags</source>
        <translation>音声のタグを読み込む</translation>
    </message>
    <message id="track_metadata.unsupported_media_file">
        <source>The selected media file has an unsupported format.</source>
        <translation>選択したメディアファイルは対応していない形式です。</translation>
    </message>
    <message id="track_metadata.video_file_filter">
        <source>MP4 video (*.mp4)</source>
        <translation>MP4 動画 (*.mp4)</translation>
    </message>
    <message id="track_metadata.wrote_bg_jpg_from_the">
        <source>Wrote bg.jpg from the cover embedded in the audio file.</source>
        <translation>音声ファイルに埋め込まれたカバーから bg.jpg を書き出しました。</translation>
    </message>
    <message id="validation.difficulty_header">
        <source>Chart information</source>
        <translation>譜面情報</translation>
    </message>
    <message id="validation.difficulty_level_missing">
        <source>Difficulty level is required.</source>
        <translation>難易度レベルを入力してください。</translation>
    </message>
    <message id="validation.difficulty_level_missing_type">
        <source>Missing difficulty level</source>
        <translation>難易度レベルがありません</translation>
    </message>
    <message id="validation.findings_not_listed">
        <source>Findings not listed: %1</source>
        <translation>一覧にない指摘：%1 件</translation>
    </message>
    <message id="validation.muri.alert.muri">
        <source>Muri</source>
        <translation>無理</translation>
    </message>
    <message id="validation.muri.alert.warning">
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message id="validation.muri.issue_heading">
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message id="validation.muri.kind.multi_touch">
        <source>Multi-touch</source>
        <translation>多点押し</translation>
    </message>
    <message id="validation.muri.kind.overlap">
        <source>Overlap</source>
        <translation>重なり</translation>
    </message>
    <message id="validation.muri.kind.slide_head_tap">
        <source>Outer</source>
        <translation>外無</translation>
    </message>
    <message id="validation.muri.kind.slide_too_fast">
        <source>Inner</source>
        <translation>内無</translation>
    </message>
    <message id="validation.muri.kind.tap_on_slide">
        <source>Tail</source>
        <translation>末尾衝突</translation>
    </message>
    <message id="validation.muri.summary">
        <source>%1 muri, %2</source>
        <translation>無理 %1 件、%2</translation>
    </message>
    <message id="validation.no_muri_issues_detected">
        <source>No muri issues detected.</source>
        <translation>無理配置は見つかりませんでした。</translation>
    </message>
    <message id="validation.no_syntax_errors_detected">
        <source>No syntax errors detected.</source>
        <translation>構文エラーは見つかりませんでした。</translation>
    </message>
    <message id="validation.severity.error">
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message id="validation.severity.warning">
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message id="validation.tap_on_slide_threshold">
        <source>Tap-On-Slide Threshold</source>
        <translation>スライド上タップの閾値</translation>
    </message>
    <message id="video_export.add_intro">
        <source>Add intro</source>
        <translation>イントロを追加</translation>
    </message>
    <message id="video_export.cancel_export">
        <source>Cancel Export</source>
        <translation>エクスポートを中止</translation>
    </message>
    <message id="video_export.error_log_path">
        <source>Error log: %1</source>
        <translation>エラーログ: %1</translation>
    </message>
    <message id="video_export.export_log_path">
        <source>Export log: %1</source>
        <translation>書き出しログ: %1</translation>
    </message>
    <message id="video_export.export_range">
        <source>Export Range</source>
        <translation>エクスポート範囲</translation>
    </message>
    <message id="video_export.filename">
        <source>File Name</source>
        <translation>ファイル名</translation>
    </message>
    <message id="video_export.intro">
        <source>Intro</source>
        <translation>イントロ</translation>
    </message>
    <message id="video_export.intro_audition">
        <source>Audition</source>
        <translation>試聴</translation>
    </message>
    <message id="video_export.intro_audition_loop">
        <source>Loop audition</source>
        <translation>ループ試聴</translation>
    </message>
    <message id="video_export.intro_audition_stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="video_export.intro_music_copy_failed">
        <source>Could not copy the audio into the intro music folder.</source>
        <translation>音声をイントロ音楽フォルダーにコピーできませんでした。</translation>
    </message>
    <message id="video_export.intro_music_import">
        <source>Import audio…</source>
        <translation>音声を取り込む…</translation>
    </message>
    <message id="video_export.intro_music_segment">
        <source>Music segment</source>
        <translation>音楽の区間</translation>
    </message>
    <message id="video_export.intro_pv_segment">
        <source>PV segment</source>
        <translation>PV の区間</translation>
    </message>
    <message id="video_export.intro_pv_start">
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message id="video_export.intro_style">
        <source>Intro style</source>
        <translation>イントロのスタイル</translation>
    </message>
    <message id="video_export.intro_style_classic">
        <source>Classic</source>
        <translation>クラシック</translation>
    </message>
    <message id="video_export.intro_style_pv_preview">
        <source>PV preview</source>
        <translation>PV プレビュー</translation>
    </message>
    <message id="video_export.output">
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message id="video_export.output_numbered">
        <source>A file of this name is already there, so the export writes %1.</source>
        <translation>同じ名前のファイルが既にあるため、%1 に書き出します。</translation>
    </message>
    <message id="video_export.process_error_details">
        <source>Process error: %1</source>
        <translation>プロセスエラー: %1</translation>
    </message>
    <message id="video_export.remaining_hours_minutes">
        <source>%1h %2m</source>
        <translation>%1時間%2分</translation>
    </message>
    <message id="video_export.remaining_minutes_seconds">
        <source>%1m %2s</source>
        <translation>%1分%2秒</translation>
    </message>
    <message id="video_export.remaining_seconds">
        <source>%1s</source>
        <translation>%1秒</translation>
    </message>
    <message id="video_export.snapshot_unavailable">
        <source>export snapshot output is null</source>
        <translation>エクスポートのスナップショットの出力先がありません</translation>
    </message>
    <message id="video_export.start_export">
        <source>Start Export</source>
        <translation>エクスポート開始</translation>
    </message>
    <message id="video_export.stderr_details">
        <source>stderr: %1</source>
        <translation>stderr: %1</translation>
    </message>
    <message id="video_export.stdout_tail_details">
        <source>stdout_tail: %1</source>
        <translation>stdout_tail: %1</translation>
    </message>
    <message id="video_export.worker_exit_details">
        <source>Worker exitCode=%1 exitStatus=%2</source>
        <translation>Worker exitCode=%1 exitStatus=%2</translation>
    </message>
    <message id="video_export.worker_unavailable">
        <source>export worker process is null</source>
        <translation>書き出しワーカーのプロセスがありません</translation>
    </message>
    <message id="window.muri">
        <source>Muri</source>
        <translation>無理</translation>
    </message>
    <message id="window.restore">
        <source>Restore</source>
        <translation>元のサイズに戻す</translation>
    </message>
    <message id="window.syntax">
        <source>Syntax</source>
        <translation>構文</translation>
    </message>
    <message id="window.timeline">
        <source>Timeline</source>
        <translation>タイムライン</translation>
    </message>
</context>
</TS>
