<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="about.build_type">
        <source>Release Channel</source>
        <translation>发布通道</translation>
    </message>
    <message id="about.platform">
        <source>Release Platform</source>
        <translation>发布平台</translation>
    </message>
    <message id="about.version">
        <source>Version: %1</source>
        <translation>版本：%1</translation>
    </message>
    <message id="action.about">
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message id="action.audio_settings">
        <source>Audio Settings</source>
        <translation>音频设置</translation>
    </message>
    <message id="action.batch_export">
        <source>Batch Export</source>
        <translation>批量导出</translation>
    </message>
    <message id="action.browse">
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message id="action.cancel">
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="action.close">
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="action.copy">
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message id="action.cut">
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message id="action.discard">
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
    <message id="action.filter">
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
    <message id="action.later">
        <source>Later</source>
        <translation>稍后</translation>
    </message>
    <message id="action.new">
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message id="action.no">
        <source>No</source>
        <translation>否</translation>
    </message>
    <message id="action.ok">
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message id="action.open">
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message id="action.open_current_folder">
        <source>Open Current Folder</source>
        <translation>打开当前文件夹</translation>
    </message>
    <message id="action.open_folder">
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message id="action.overwrite">
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message id="action.paste">
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message id="action.preview_speed_down">
        <source>Playback Speed -</source>
        <translation>播放速度 -</translation>
    </message>
    <message id="action.preview_speed_up">
        <source>Playback Speed +</source>
        <translation>播放速度 +</translation>
    </message>
    <message id="action.recreate_folder">
        <source>Make Folder Again</source>
        <translation>重新创建文件夹</translation>
    </message>
    <message id="action.redo">
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message id="action.reload">
        <source>Reload</source>
        <translation>重新加载</translation>
    </message>
    <message id="action.reset">
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message id="action.save">
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="action.save_as">
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message id="action.transform.mirror_lr">
        <source>Mirror Left/Right</source>
        <translation>左右镜像</translation>
    </message>
    <message id="action.transform.mirror_ud">
        <source>Mirror Up/Down</source>
        <translation>上下镜像</translation>
    </message>
    <message id="action.transform.more">
        <source>More...</source>
        <translation>更多...</translation>
    </message>
    <message id="action.transform.random_rotate">
        <source>Random Rotate</source>
        <translation>随机旋转</translation>
    </message>
    <message id="action.transform.rotate_180">
        <source>Rotate 180</source>
        <translation>旋转 180</translation>
    </message>
    <message id="action.transform.rotate_ccw_45">
        <source>Rotate -45</source>
        <translation>旋转 -45</translation>
    </message>
    <message id="action.transform.rotate_cw_45">
        <source>Rotate +45</source>
        <translation>旋转 +45</translation>
    </message>
    <message id="action.transform.toggle_break">
        <source>Toggle Break</source>
        <translation>切换绝赞</translation>
    </message>
    <message id="action.transform.toggle_ex">
        <source>Toggle EX</source>
        <translation>切换保护</translation>
    </message>
    <message id="action.transform.toggle_firework">
        <source>Toggle Firework</source>
        <translation>切换烟花</translation>
    </message>
    <message id="action.undo">
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message id="action.video_settings">
        <source>Preview Settings</source>
        <translation>预览设置</translation>
    </message>
    <message id="action.yes">
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message id="card_font.body">
        <source>Body font</source>
        <translation>正文字体</translation>
    </message>
    <message id="card_font.copy_failed">
        <source>Could not copy the font into the library.</source>
        <translation>无法将字体复制到字体库。</translation>
    </message>
    <message id="card_font.default">
        <source>Default font</source>
        <translation>默认字体</translation>
    </message>
    <message id="card_font.import">
        <source>Import font…</source>
        <translation>导入字体…</translation>
    </message>
    <message id="card_font.invalid_font">
        <source>That file is not a valid font.</source>
        <translation>该文件不是有效的字体。</translation>
    </message>
    <message id="card_font.reset">
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message id="card_font.title">
        <source>Title font</source>
        <translation>标题字体</translation>
    </message>
    <message id="cli.argument_error">
        <source>CLI argument error: %1</source>
        <translation>命令行参数错误：%1</translation>
    </message>
    <message id="cli.debug">
        <source>Enable debug mode and debug-only log output.</source>
        <translation>启用调试模式和仅调试时的日志输出。</translation>
    </message>
    <message id="cli.editor.chart">
        <source>Chart file (maidata.txt) to open.</source>
        <translation>要打开的谱面文件（maidata.txt）。</translation>
    </message>
    <message id="cli.editor.description">
        <source>Vorlane edits simai charts. Without a mode option it opens the editor window; --export-video --help lists the options of the command-line export.</source>
        <translation>Vorlane 用于编辑 simai 谱面。不带模式选项时打开编辑器窗口；命令行导出的选项请用 --export-video --help 查看。</translation>
    </message>
    <message id="cli.editor.export_video">
        <source>Export one difficulty of a chart to video without a window, then exit.</source>
        <translation>不打开窗口，将谱面的一个难度导出为视频后退出。</translation>
    </message>
    <message id="cli.editor.rhi">
        <source>Graphics API of the window for this run: opengl, vulkan or software (auto uses the saved choice).</source>
        <translation>本次运行窗口使用的图形 API：opengl、vulkan 或 software（auto 表示使用已保存的选择）。</translation>
    </message>
    <message id="cli.exception_unknown">
        <source>unknown non-std exception</source>
        <translation>未知的非标准异常</translation>
    </message>
    <message id="cli.export.chart_path_invalid">
        <source>cannot resolve chart file from input path</source>
        <translation>无法从输入路径找到谱面文件</translation>
    </message>
    <message id="cli.export.chart_read_failed">
        <source>failed to read chart file</source>
        <translation>无法读取谱面文件</translation>
    </message>
    <message id="cli.export.difficulty_invalid">
        <source>invalid difficulty token</source>
        <translation>难度标识无效</translation>
    </message>
    <message id="cli.export.difficulty_missing">
        <source>requested difficulty is missing in chart</source>
        <translation>谱面中没有所请求的难度</translation>
    </message>
    <message id="cli.export.difficulty_switch_failed">
        <source>failed to switch to requested difficulty</source>
        <translation>无法切换到所请求的难度</translation>
    </message>
    <message id="cli.export.difficulty_values">
        <source>expected one of: ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7</source>
        <translation>应为以下之一：ESY/BAS/ADV/EXP/MAS/REM/UTG 或 1..7</translation>
    </message>
    <message id="cli.export.duration_invalid">
        <source>content duration is not positive</source>
        <translation>内容时长不是正数</translation>
    </message>
    <message id="cli.export.duration_too_long">
        <source>the export would last longer than %1 seconds, more than its sound can hold; choose a range with --start and --duration</source>
        <translation>导出将超过 %1 秒，超出音频所能容纳的长度；请用 --start 和 --duration 指定范围</translation>
    </message>
    <message id="cli.export.output_directory_failed">
        <source>cannot create output directory</source>
        <translation>无法创建输出目录</translation>
    </message>
    <message id="cli.export.output_directory_unwritable">
        <source>cannot write to the output directory</source>
        <translation>无法写入输出目录</translation>
    </message>
    <message id="cli.export.output_name_too_long">
        <source>the output file name is longer than the 255 bytes a file name may have; give a shorter name with --output</source>
        <translation>输出文件名超过了文件名允许的 255 字节；请用 --output 指定更短的名称</translation>
    </message>
    <message id="cli.export.size_aspect">
        <source>output size currently requires width >= height</source>
        <translation>输出尺寸目前要求宽度 >= 高度</translation>
    </message>
    <message id="cli.export.size_invalid">
        <source>output width/height and fps must be positive integers</source>
        <translation>输出宽度/高度和 fps 必须是正整数</translation>
    </message>
    <message id="cli.export.skin_directory_empty">
        <source>preview skin directory is empty</source>
        <translation>预览皮肤目录为空</translation>
    </message>
    <message id="cli.export.temp_directory_unwritable">
        <source>cannot write to the temporary directory</source>
        <translation>无法写入临时目录</translation>
    </message>
    <message id="cli.export_failed">
        <source>Video export failed: %1</source>
        <translation>视频导出失败：%1</translation>
    </message>
    <message id="cli.export_interrupted">
        <source>Video export stopped: the process was asked to end, and nothing was written.</source>
        <translation>视频导出已停止：进程被要求结束，未写入任何文件。</translation>
    </message>
    <message id="cli.export_silent">
        <source>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</source>
        <translation>视频没有声音：谱面文件夹中没有 track.mp3、track.wav、track.flac 或 track.ogg。</translation>
    </message>
    <message id="cli.export_success">
        <source>Video export success: %1</source>
        <translation>视频导出成功：%1</translation>
    </message>
    <message id="cli.gpu_adapter">
        <source>Internal GPU adapter override, &lt;high&gt;:&lt;low&gt;.</source>
        <translation>内部使用的 GPU 适配器覆盖，&lt;high&gt;:&lt;low&gt;。</translation>
    </message>
    <message id="cli.gpu_policy">
        <source>Internal GPU device policy (auto_high_performance|platform_default|software).</source>
        <translation>内部使用的 GPU 设备策略（auto_high_performance|platform_default|software）。</translation>
    </message>
    <message id="cli.help">
        <source>Show this help and exit.</source>
        <translation>显示此帮助后退出。</translation>
    </message>
    <message id="cli.version">
        <source>Show the version and exit.</source>
        <translation>显示版本后退出。</translation>
    </message>
    <message id="cli.video_export.background_scale">
        <source>Background scale mode: fill, fit, square_fit, or inner_circle_fit_outer_fill.</source>
        <translation>背景缩放方式：fill、fit、square_fit 或 inner_circle_fit_outer_fill。</translation>
    </message>
    <message id="cli.video_export.background_scale_invalid">
        <source>--background-scale must be fill, fit, square_fit, or inner_circle_fit_outer_fill</source>
        <translation>--background-scale 必须为 fill、fit、square_fit 或 inner_circle_fit_outer_fill</translation>
    </message>
    <message id="cli.video_export.chart_info">
        <source>Show top-left chart info HUD (title + designer) in output video.</source>
        <translation>在输出视频左上角显示谱面信息 HUD（标题和谱师）。</translation>
    </message>
    <message id="cli.video_export.chart_path">
        <source>Chart file path or chart directory path.</source>
        <translation>谱面文件路径或谱面文件夹路径。</translation>
    </message>
    <message id="cli.video_export.chart_required">
        <source>--chart is required in --export-video mode</source>
        <translation>--export-video 模式需要 --chart</translation>
    </message>
    <message id="cli.video_export.description">
        <source>Exports one difficulty of a chart to an MP4 video without a window.
It renders with OpenGL on an X display: the one DISPLAY names, else a private Xvfb screen it starts for the run, which needs Xvfb installed (Debian package xvfb).</source>
        <translation>不打开窗口，将谱面的一个难度导出为 MP4 视频。
它在 X 显示器上用 OpenGL 渲染：即 DISPLAY 所指的显示器；若未设置，则在为本次运行启动的专用 Xvfb 屏幕上渲染，这需要已安装 Xvfb（Debian 软件包 xvfb）。</translation>
    </message>
    <message id="cli.video_export.difficulty">
        <source>Difficulty short name or id (ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7).</source>
        <translation>难度简称或编号（ESY/BAS/ADV/EXP/MAS/REM/UTG 或 1..7）。</translation>
    </message>
    <message id="cli.video_export.dispatch_error">
        <source>internal CLI dispatch error: --export-video not set</source>
        <translation>内部命令行分派错误：未设置 --export-video</translation>
    </message>
    <message id="cli.video_export.duration">
        <source>Export content duration in seconds. Omit to export until timeline end.</source>
        <translation>导出内容的时长（秒）。省略则导出到时间轴末尾。</translation>
    </message>
    <message id="cli.video_export.duration_invalid">
        <source>--duration must be a positive number</source>
        <translation>--duration 必须为正数</translation>
    </message>
    <message id="cli.video_export.duration_too_large">
        <source>--duration must be at most %1 seconds</source>
        <translation>--duration 不能超过 %1 秒</translation>
    </message>
    <message id="cli.video_export.exception">
        <source>Unhandled CLI export exception: %1</source>
        <translation>命令行导出发生未处理的异常：%1</translation>
    </message>
    <message id="cli.video_export.flow_speed">
        <source>Note flow speed.</source>
        <translation>音符流速。</translation>
    </message>
    <message id="cli.video_export.flow_speed_invalid">
        <source>--flow-speed must be a positive number</source>
        <translation>--flow-speed 必须为正数</translation>
    </message>
    <message id="cli.video_export.fps">
        <source>Output frame rate.</source>
        <translation>输出帧率。</translation>
    </message>
    <message id="cli.video_export.fps_invalid">
        <source>--fps must be a positive integer</source>
        <translation>--fps 必须为正整数</translation>
    </message>
    <message id="cli.video_export.fps_too_high">
        <source>--fps must be at most %1</source>
        <translation>--fps 不得大于 %1</translation>
    </message>
    <message id="cli.video_export.hide_timestamp">
        <source>Hide timestamp overlay in output video.</source>
        <translation>在输出视频中隐藏时间戳叠加层。</translation>
    </message>
    <message id="cli.video_export.inner_brightness">
        <source>Inner background brightness (0.0-1.0).</source>
        <translation>内侧背景亮度（0.0-1.0）。</translation>
    </message>
    <message id="cli.video_export.inner_brightness_invalid">
        <source>--brightness-inner must be between 0.0 and 1.0</source>
        <translation>--brightness-inner 必须介于 0.0 和 1.0 之间</translation>
    </message>
    <message id="cli.video_export.intro">
        <source>Prepend the darovu track-start intro (full-range exports only).</source>
        <translation>在开头加上 darovu 的曲目开始片头（仅限全范围导出）。</translation>
    </message>
    <message id="cli.video_export.intro_card_shadow">
        <source>Draw a soft drop shadow behind the intro difficulty card.</source>
        <translation>在片头难度卡片后面绘制柔和的投影。</translation>
    </message>
    <message id="cli.video_export.intro_pv_invalid">
        <source>--intro-pv-start must be zero or a positive number</source>
        <translation>--intro-pv-start 必须为零或正数</translation>
    </message>
    <message id="cli.video_export.intro_pv_start">
        <source>PV-preview intro: chart second where the fixed 6.5 s PV + music segment starts (implies --intro).</source>
        <translation>PV 预览片头：固定 6.5 秒的 PV 与音乐片段在谱面中开始的秒数（包含 --intro）。</translation>
    </message>
    <message id="cli.video_export.judge_line_scale">
        <source>Judge line size scale.</source>
        <translation>判定线尺寸缩放。</translation>
    </message>
    <message id="cli.video_export.judge_line_scale_invalid">
        <source>--layout-square-scale must be a positive number</source>
        <translation>--layout-square-scale 必须为正数</translation>
    </message>
    <message id="cli.video_export.object_stats">
        <source>Show object stats HUD in output video.</source>
        <translation>在输出视频中显示物件统计 HUD。</translation>
    </message>
    <message id="cli.video_export.outer_brightness">
        <source>Outer background brightness (0.0-1.0).</source>
        <translation>外侧背景亮度（0.0-1.0）。</translation>
    </message>
    <message id="cli.video_export.outer_brightness_invalid">
        <source>--brightness-outer must be between 0.0 and 1.0</source>
        <translation>--brightness-outer 必须介于 0.0 和 1.0 之间</translation>
    </message>
    <message id="cli.video_export.output">
        <source>Output .mp4 file path or output directory.</source>
        <translation>输出 .mp4 文件路径或输出文件夹。</translation>
    </message>
    <message id="cli.video_export.preview_seconds">
        <source>Dev: render only the first N seconds of output (e.g. to preview the intro without rendering the whole chart). 0 = full.</source>
        <translation>开发用：只渲染输出的前 N 秒（例如不渲染整个谱面即可预览片头）。0 = 全部。</translation>
    </message>
    <message id="cli.video_export.preview_seconds_invalid">
        <source>--preview-seconds must be a finite number</source>
        <translation>--preview-seconds 必须为有限的数</translation>
    </message>
    <message id="cli.video_export.resolution">
        <source>Output resolution. Accepts N (square) or WxH (e.g. 1280x720).</source>
        <translation>输出分辨率。可为 N（正方形）或 WxH（例如 1280x720）。</translation>
    </message>
    <message id="cli.video_export.resolution_aspect">
        <source>--resolution currently requires width &gt;= height</source>
        <translation>--resolution 目前要求宽度 &gt;= 高度</translation>
    </message>
    <message id="cli.video_export.resolution_invalid">
        <source>--resolution must be N or WxH (positive integers)</source>
        <translation>--resolution 必须为 N 或 WxH（正整数）</translation>
    </message>
    <message id="cli.video_export.resolution_odd">
        <source>--resolution must have an even width and height; %1x%2 has an odd side</source>
        <translation>--resolution 的宽度和高度必须为偶数；%1x%2 有奇数边</translation>
    </message>
    <message id="cli.video_export.resolution_too_large">
        <source>--resolution must be at most %1 on each side</source>
        <translation>--resolution 的每条边不得大于 %1</translation>
    </message>
    <message id="cli.video_export.run">
        <source>Run single-pass video export and exit.</source>
        <translation>执行一次视频导出后退出。</translation>
    </message>
    <message id="cli.video_export.skin_wait">
        <source>Max wait milliseconds for async skin loading before export.</source>
        <translation>导出前等待皮肤异步加载的最长毫秒数。</translation>
    </message>
    <message id="cli.video_export.skin_wait_invalid">
        <source>--skin-wait-ms must be a non-negative integer</source>
        <translation>--skin-wait-ms 必须为非负整数</translation>
    </message>
    <message id="cli.video_export.smooth_brightness">
        <source>Enable smooth brightness in output video.</source>
        <translation>在输出视频中启用平滑亮度。</translation>
    </message>
    <message id="cli.video_export.start">
        <source>Export start second.</source>
        <translation>导出起始秒数。</translation>
    </message>
    <message id="cli.video_export.start_invalid">
        <source>--start must be a non-negative number</source>
        <translation>--start 必须为非负数</translation>
    </message>
    <message id="cli.video_export.start_too_large">
        <source>--start must be at most %1 seconds</source>
        <translation>--start 不能超过 %1 秒</translation>
    </message>
    <message id="cli.video_export.xvfb_failed">
        <source>No display is set (DISPLAY), and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</source>
        <translation>未设置显示器（DISPLAY），导出自行启动的专用 Xvfb 屏幕也未能启动。请将 DISPLAY 设为正在运行的 X 服务器，或检查 Xvfb 能否在此运行。</translation>
    </message>
    <message id="cli.video_export.xvfb_failed_unreachable">
        <source>No X server answers on the display &quot;%1&quot; that DISPLAY names, and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</source>
        <translation>DISPLAY 指定的显示器“%1”上没有 X 服务器响应，导出自行启动的专用 Xvfb 屏幕也未能启动。请将 DISPLAY 设为正在运行的 X 服务器，或检查 Xvfb 能否在此运行。</translation>
    </message>
    <message id="cli.video_export.xvfb_missing">
        <source>No display is set (DISPLAY), and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY.</source>
        <translation>未设置显示器（DISPLAY），也找不到导出在没有显示器时自行启动的 Xvfb。请安装 Xvfb（Debian 软件包 xvfb）或设置 DISPLAY。</translation>
    </message>
    <message id="cli.video_export.xvfb_missing_unreachable">
        <source>No X server answers on the display &quot;%1&quot; that DISPLAY names, and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY to a running X server.</source>
        <translation>DISPLAY 指定的显示器“%1”上没有 X 服务器响应，也找不到导出在没有显示器时自行启动的 Xvfb。请安装 Xvfb（Debian 软件包 xvfb）或将 DISPLAY 设为正在运行的 X 服务器。</translation>
    </message>
    <message id="cli.worker.command_unsupported">
        <source>unsupported export worker command</source>
        <translation>导出工作进程不支持该命令</translation>
    </message>
    <message id="cli.worker.description">
        <source>The export worker that the editor starts for a video export; it reads one job as JSON from standard input.</source>
        <translation>编辑器为视频导出启动的导出工作进程；它从标准输入读取一个 JSON 任务。</translation>
    </message>
    <message id="cli.worker.dispatch_error">
        <source>internal CLI dispatch error: --export-video-worker not set</source>
        <translation>内部命令行分派错误：未设置 --export-video-worker</translation>
    </message>
    <message id="cli.worker.exception">
        <source>Unhandled export worker exception.</source>
        <translation>导出工作进程发生未处理的异常。</translation>
    </message>
    <message id="cli.worker.payload_empty">
        <source>export worker received empty command payload</source>
        <translation>导出工作进程收到的命令为空</translation>
    </message>
    <message id="cli.worker.payload_invalid">
        <source>export worker failed to parse command JSON</source>
        <translation>导出工作进程无法解析命令 JSON</translation>
    </message>
    <message id="cli.worker.prepare_failed">
        <source>Failed to prepare export task.</source>
        <translation>无法准备导出任务。</translation>
    </message>
    <message id="cli.worker.run">
        <source>Run background export worker and exit.</source>
        <translation>运行后台导出工作进程后退出。</translation>
    </message>
    <message id="cli.worker.stdin_failed">
        <source>failed to open stdin for export worker</source>
        <translation>无法为导出工作进程打开标准输入</translation>
    </message>
    <message id="cli.worker_error">
        <source>Worker error: %1</source>
        <translation>工作进程错误：%1</translation>
    </message>
    <message id="color_picker.open">
        <source>Pick color</source>
        <translation>选择颜色</translation>
    </message>
    <message id="cover.a_cover_holds_at_most_layers">
        <source>A cover holds at most %1 layers; remove one to add another.</source>
        <translation>一张封面最多容纳 %1 个图层；请先删除一个再添加。</translation>
    </message>
    <message id="cover.add_chart_frame">
        <source>Add chart frame</source>
        <translation>添加谱面画面</translation>
    </message>
    <message id="cover.add_image">
        <source>Add image</source>
        <translation>添加图片</translation>
    </message>
    <message id="cover.add_layer">
        <source>Add ▾</source>
        <translation>添加 ▾</translation>
    </message>
    <message id="cover.add_text">
        <source>Add text</source>
        <translation>添加文本</translation>
    </message>
    <message id="cover.apply_preset">
        <source>Apply preset</source>
        <translation>应用预设</translation>
    </message>
    <message id="cover.background">
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message id="cover.background_reason.device">
        <source>it is a device, not an image file.</source>
        <translation>它是设备，不是图片文件。</translation>
    </message>
    <message id="cover.background_reason.fifo">
        <source>it is a named pipe (FIFO), not an image file.</source>
        <translation>它是命名管道（FIFO），不是图片文件。</translation>
    </message>
    <message id="cover.background_reason.folder">
        <source>it is a folder, not an image file.</source>
        <translation>它是文件夹，不是图片文件。</translation>
    </message>
    <message id="cover.background_reason.other">
        <source>it is not a regular file.</source>
        <translation>它不是普通文件。</translation>
    </message>
    <message id="cover.background_reason.socket">
        <source>it is a socket, not an image file.</source>
        <translation>它是套接字，不是图片文件。</translation>
    </message>
    <message id="cover.blur_background">
        <source>Blur background</source>
        <translation>模糊背景</translation>
    </message>
    <message id="cover.bold">
        <source>Bold</source>
        <translation>粗体</translation>
    </message>
    <message id="cover.brightness">
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message id="cover.bring_to_front">
        <source>Bring to Front</source>
        <translation>置于顶层</translation>
    </message>
    <message id="cover.browse">
        <source>Browse…</source>
        <translation>浏览…</translation>
    </message>
    <message id="cover.canvas">
        <source>Canvas</source>
        <translation>画布</translation>
    </message>
    <message id="cover.card_chart_frame">
        <source>Card + chart frame</source>
        <translation>卡片 + 谱面画面</translation>
    </message>
    <message id="cover.card_drop_shadow">
        <source>Card drop shadow</source>
        <translation>卡片投影</translation>
    </message>
    <message id="cover.centered_card_default">
        <source>Centered card (default)</source>
        <translation>居中卡片（默认）</translation>
    </message>
    <message id="cover.chart_frame">
        <source>Chart frame</source>
        <translation>谱面画面</translation>
    </message>
    <message id="cover.chart_frame_options">
        <source>Chart frame options</source>
        <translation>谱面画面选项</translation>
    </message>
    <message id="cover.chart_frame_render_failed">
        <source>could not render one or more chart frames</source>
        <translation>有一个或多个谱面画面无法渲染</translation>
    </message>
    <message id="cover.chart_type">
        <source>Chart type</source>
        <translation>谱面类型</translation>
    </message>
    <message id="cover.choose_background_image">
        <source>Choose background image</source>
        <translation>选择背景图片</translation>
    </message>
    <message id="cover.choose_image">
        <source>Choose image</source>
        <translation>选择图片</translation>
    </message>
    <message id="cover.clear_recent">
        <source>Clear recent</source>
        <translation>清除最近记录</translation>
    </message>
    <message id="cover.could_not_read_the_layout">
        <source>Could not read the layout file.</source>
        <translation>无法读取布局文件。</translation>
    </message>
    <message id="cover.could_not_render_the_chart">
        <source>Could not render the chart frame.</source>
        <translation>无法渲染谱面画面。</translation>
    </message>
    <message id="cover.could_not_write_the_layout">
        <source>Could not write the layout file.</source>
        <translation>无法写入布局文件。</translation>
    </message>
    <message id="cover.cover_export_completed">
        <source>Cover export completed.</source>
        <translation>封面导出完成。</translation>
    </message>
    <message id="cover.cover_export_failed_1">
        <source>Cover export failed:
%1</source>
        <translation>封面导出失败：
%1</translation>
    </message>
    <message id="cover.cover_layout_vorcover">
        <source>Cover layout (*.vorcover)</source>
        <translation>封面布局 (*.vorcover)</translation>
    </message>
    <message id="cover.custom_image">
        <source>Custom image</source>
        <translation>自定义图片</translation>
    </message>
    <message id="cover.delete_layer">
        <source>Delete layer</source>
        <translation>删除图层</translation>
    </message>
    <message id="cover.delete_preset">
        <source>Delete preset</source>
        <translation>删除预设</translation>
    </message>
    <message id="cover.difficulty_card">
        <source>Difficulty card</source>
        <translation>难度卡片</translation>
    </message>
    <message id="cover.difficulty_card_options">
        <source>Difficulty card options</source>
        <translation>难度卡片选项</translation>
    </message>
    <message id="cover.dual_chart_frame_collage">
        <source>Dual chart-frame collage</source>
        <translation>双谱面画面拼贴</translation>
    </message>
    <message id="cover.duplicate_layer">
        <source>Duplicate layer</source>
        <translation>复制图层</translation>
    </message>
    <message id="cover.export">
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message id="cover.export_cover">
        <source>Export Cover</source>
        <translation>导出封面</translation>
    </message>
    <message id="cover.font">
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message id="cover.frame_time">
        <source>Frame time</source>
        <translation>画面时间</translation>
    </message>
    <message id="cover.hide">
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message id="cover.image_file">
        <source>Image file</source>
        <translation>图片文件</translation>
    </message>
    <message id="cover.image_layer">
        <source>Image</source>
        <translation>图片</translation>
    </message>
    <message id="cover.image_options">
        <source>Image options</source>
        <translation>图片选项</translation>
    </message>
    <message id="cover.images_png_jpg_jpeg_bmp">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>图片 (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message id="cover.import_cover_layout">
        <source>Import cover layout</source>
        <translation>导入封面布局</translation>
    </message>
    <message id="cover.import_layout_2">
        <source>Import layout</source>
        <translation>导入布局</translation>
    </message>
    <message id="cover.import_layout_file">
        <source>Import layout file…</source>
        <translation>导入布局文件…</translation>
    </message>
    <message id="cover.inner">
        <source>Inner</source>
        <translation>内部</translation>
    </message>
    <message id="cover.inner_bg">
        <source>Inner bg</source>
        <translation>内部背景</translation>
    </message>
    <message id="cover.inner_pv_fill">
        <source>PV (fill)</source>
        <translation>PV (填充)</translation>
    </message>
    <message id="cover.inner_pv_fit">
        <source>PV (fit)</source>
        <translation>PV (适应)</translation>
    </message>
    <message id="cover.jacket">
        <source>Jacket</source>
        <translation>封面</translation>
    </message>
    <message id="cover.keep_size_ellipsis">
        <source>Ellipsis (…)</source>
        <translation>省略 (…)</translation>
    </message>
    <message id="cover.layer">
        <source>Layer</source>
        <translation>图层</translation>
    </message>
    <message id="cover.layer_hidden">
        <source>Hidden</source>
        <translation>隐藏</translation>
    </message>
    <message id="cover.layers">
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message id="cover.layout">
        <source>Layout ▾</source>
        <translation>布局 ▾</translation>
    </message>
    <message id="cover.level_as_text">
        <source>Level as text</source>
        <translation>等级以文字显示</translation>
    </message>
    <message id="cover.lock">
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message id="cover.long_text_label">
        <source>Long text</source>
        <translation>长文本</translation>
    </message>
    <message id="cover.manage_presets">
        <source>Manage presets...</source>
        <translation>管理预设...</translation>
    </message>
    <message id="cover.move_down">
        <source>Move down</source>
        <translation>下移</translation>
    </message>
    <message id="cover.move_up">
        <source>Move up</source>
        <translation>上移</translation>
    </message>
    <message id="cover.no_difficulty_selected">
        <source>No difficulty is selected, so the cover cannot be exported.</source>
        <translation>未选择难度，无法导出封面。</translation>
    </message>
    <message id="cover.no_presets">
        <source>No saved presets</source>
        <translation>没有已保存的预设</translation>
    </message>
    <message id="cover.no_recent_files">
        <source>(No recent files)</source>
        <translation>(没有最近的文件)</translation>
    </message>
    <message id="cover.opacity">
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message id="cover.open_recent">
        <source>Open recent</source>
        <translation>最近打开</translation>
    </message>
    <message id="cover.output">
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message id="cover.play_pause_space">
        <source>Play / pause (Space)</source>
        <translation>播放 / 暂停 (Space)</translation>
    </message>
    <message id="cover.preset_name">
        <source>Preset name:</source>
        <translation>预设名称:</translation>
    </message>
    <message id="cover.presets">
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message id="cover.pure_chart_frame">
        <source>Pure chart frame</source>
        <translation>纯谱面画面</translation>
    </message>
    <message id="cover.rename_preset">
        <source>Rename preset</source>
        <translation>重命名预设</translation>
    </message>
    <message id="cover.reset_discards_all_current_layers">
        <source>Reset discards all current layers and positions. Continue?</source>
        <translation>重置将丢弃当前所有图层和位置。是否继续？</translation>
    </message>
    <message id="cover.reset_layout">
        <source>Reset layout</source>
        <translation>重置布局</translation>
    </message>
    <message id="cover.reset_to_default">
        <source>Reset to default…</source>
        <translation>恢复默认…</translation>
    </message>
    <message id="cover.rotation">
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message id="cover.save_cover_layout">
        <source>Save cover layout</source>
        <translation>保存封面布局</translation>
    </message>
    <message id="cover.save_layout_2">
        <source>Save layout</source>
        <translation>保存布局</translation>
    </message>
    <message id="cover.save_layout_to_file">
        <source>Save layout to file…</source>
        <translation>将布局保存到文件…</translation>
    </message>
    <message id="cover.save_preset">
        <source>Save preset</source>
        <translation>保存预设</translation>
    </message>
    <message id="cover.select_a_chart_frame_layer">
        <source>Select a chart-frame layer to edit its time</source>
        <translation>选择谱面画面图层以编辑其时间</translation>
    </message>
    <message id="cover.send_to_back">
        <source>Send to Back</source>
        <translation>置于底层</translation>
    </message>
    <message id="cover.shadow">
        <source>Shadow</source>
        <translation>阴影</translation>
    </message>
    <message id="cover.show">
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message id="cover.shrink_to_fit">
        <source>Shrink to fit</source>
        <translation>缩小以适应</translation>
    </message>
    <message id="cover.size">
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message id="cover.text_color">
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message id="cover.text_content">
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message id="cover.text_layer_default">
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message id="cover.text_options">
        <source>Text options</source>
        <translation>文本选项</translation>
    </message>
    <message id="cover.text_shadow">
        <source>Text shadow</source>
        <translation>文字阴影</translation>
    </message>
    <message id="cover.text_shadow_blur">
        <source>Shadow blur</source>
        <translation>阴影模糊</translation>
    </message>
    <message id="cover.text_shadow_color">
        <source>Shadow color</source>
        <translation>阴影颜色</translation>
    </message>
    <message id="cover.text_shadow_opacity">
        <source>Shadow opacity</source>
        <translation>阴影不透明度</translation>
    </message>
    <message id="cover.text_shadow_x">
        <source>Shadow X offset</source>
        <translation>阴影 X 偏移</translation>
    </message>
    <message id="cover.text_shadow_y">
        <source>Shadow Y offset</source>
        <translation>阴影 Y 偏移</translation>
    </message>
    <message id="cover.text_stroke">
        <source>Text outline</source>
        <translation>文字描边</translation>
    </message>
    <message id="cover.text_stroke_color">
        <source>Outline color</source>
        <translation>描边颜色</translation>
    </message>
    <message id="cover.text_stroke_width">
        <source>Outline width</source>
        <translation>描边宽度</translation>
    </message>
    <message id="cover.the_custom_background_cannot_be_used">
        <source>The custom background %1 cannot be used: %2 Using the chart jacket instead.</source>
        <translation>无法使用自定义背景 %1：%2 改用谱面封面。</translation>
    </message>
    <message id="cover.the_custom_background_image_was">
        <source>The custom background image was not found; using the chart jacket instead.</source>
        <translation>未找到自定义背景图片，改用谱面封面。</translation>
    </message>
    <message id="cover.the_layout_file_is_not">
        <source>The layout file is not valid JSON.</source>
        <translation>布局文件不是有效的 JSON。</translation>
    </message>
    <message id="cover.the_layout_has_too_many_layers">
        <source>The layout has %1 layers; a cover holds at most %2. Nothing was changed.</source>
        <translation>该布局有 %1 个图层，一张封面最多容纳 %2 个。未作任何更改。</translation>
    </message>
    <message id="cover.this_difficulty_has_no_chart">
        <source>This difficulty has no chart notes to render.</source>
        <translation>该难度没有可渲染的谱面音符。</translation>
    </message>
    <message id="cover.this_file_is_not_a">
        <source>This file is not a Vorlane cover layout.</source>
        <translation>该文件不是 Vorlane 封面布局。</translation>
    </message>
    <message id="cover.this_preset_needs_a_renderable">
        <source>This preset needs a renderable chart frame</source>
        <translation>该预设需要可渲染的谱面画面</translation>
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
        <translation>解锁</translation>
    </message>
    <message id="cover.window.title">
        <source>Cover Editor</source>
        <translation>封面编辑器</translation>
    </message>
    <message id="cover.window_creation_failed">
        <source>Failed to create the cover export window.</source>
        <translation>无法创建封面导出窗口。</translation>
    </message>
    <message id="crash_recovery.notice.autosave_failed">
        <source>%1 Until %2 can be written again, unsaved changes have no backup: save often.</source>
        <translation>%1 在 %2 恢复可写之前，未保存的更改不会被备份，请经常保存。</translation>
    </message>
    <message id="crash_recovery.notice.autosave_failed_title">
        <source>Autosave failed</source>
        <translation>自动保存失败</translation>
    </message>
    <message id="crash_recovery.notice.open_elsewhere">
        <source>This chart is also open in another Vorlane window, with unsaved changes. Each window keeps its own backups, but saving in one replaces what was saved in the other.</source>
        <translation>此谱面也在另一个 Vorlane 窗口中打开，并且有未保存的更改。每个窗口会分别保存自己的备份，但在一个窗口中保存会替换另一个窗口保存的内容。</translation>
    </message>
    <message id="crash_recovery.notice.open_elsewhere_title">
        <source>Open in another window</source>
        <translation>已在另一个窗口中打开</translation>
    </message>
    <message id="crash_recovery.notice.snapshot_too_large">
        <source>%1 is too large to be kept safe against a crash (%2 MB, the limit is %3 MB). Save it often.</source>
        <translation>%1 太大，无法在崩溃时得到保护（%2 MB，上限为 %3 MB）。请经常保存。</translation>
    </message>
    <message id="crash_recovery.notice.title">
        <source>Crash protection is off</source>
        <translation>崩溃保护已关闭</translation>
    </message>
    <message id="crash_recovery.notice.user_backup_folder">
        <source>Backups for this chart are kept in %1</source>
        <translation>此谱面的备份保存在 %1</translation>
    </message>
    <message id="crash_recovery.notice.user_backup_folder_title">
        <source>Backup folder</source>
        <translation>备份位置</translation>
    </message>
    <message id="dialog.batch_export.chart_folders">
        <source>Chart Folders</source>
        <translation>谱面文件夹</translation>
    </message>
    <message id="dialog.batch_export.clear">
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message id="dialog.batch_export.difficulty">
        <source>Difficulty</source>
        <translation>难度</translation>
    </message>
    <message id="dialog.batch_export.drop_folders">
        <source>Drop chart folders here to add them</source>
        <translation>将谱面文件夹拖放到此处以添加</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_duration">
        <source>Failed to determine export duration for this chart.</source>
        <translation>无法确定此谱面的导出时长。</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_first">
        <source>Invalid &amp;first value in chart metadata.</source>
        <translation>谱面信息中的 &amp;first 值无效。</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_folder">
        <source>The selected path is not a valid folder.</source>
        <translation>所选路径不是有效的文件夹。</translation>
    </message>
    <message id="dialog.batch_export.error.missing_chart_file">
        <source>Missing maidata.txt.</source>
        <translation>缺少 maidata.txt。</translation>
    </message>
    <message id="dialog.batch_export.error.missing_requested_difficulty">
        <source>Requested difficulty is missing.</source>
        <translation>缺少所请求的难度。</translation>
    </message>
    <message id="dialog.batch_export.error.missing_track_file">
        <source>Missing track.mp3.</source>
        <translation>缺少 track.mp3。</translation>
    </message>
    <message id="dialog.batch_export.error.no_chart_dirs">
        <source>Please add at least one chart folder.</source>
        <translation>请至少添加一个谱面文件夹。</translation>
    </message>
    <message id="dialog.batch_export.error.no_difficulties">
        <source>Please select at least one difficulty.</source>
        <translation>请至少选择一个难度。</translation>
    </message>
    <message id="dialog.batch_export.error.no_output_dir">
        <source>Please choose an output folder.</source>
        <translation>请选择输出文件夹。</translation>
    </message>
    <message id="dialog.batch_export.error.no_selected_difficulties_in_folder">
        <source>None of the selected difficulties exist in this folder: %1</source>
        <translation>此文件夹中没有任何所选难度：%1</translation>
    </message>
    <message id="dialog.batch_export.error.output_dir_create_failed">
        <source>Failed to create output folder.</source>
        <translation>无法创建输出文件夹。</translation>
    </message>
    <message id="dialog.batch_export.error.read_chart_failed">
        <source>Failed to read %1.</source>
        <translation>无法读取 %1。</translation>
    </message>
    <message id="dialog.batch_export.error.validation_failed_count">
        <source>Syntax check failed with %1 error(s).</source>
        <translation>语法检查发现 %1 个错误。</translation>
    </message>
    <message id="dialog.batch_export.error.validation_failed_detail">
        <source>Syntax check failed: %1</source>
        <translation>语法检查未通过：%1</translation>
    </message>
    <message id="dialog.batch_export.message.canceled">
        <source>Batch export canceled.</source>
        <translation>批量导出已取消。</translation>
    </message>
    <message id="dialog.batch_export.message.output_files">
        <source>Output files:</source>
        <translation>输出文件：</translation>
    </message>
    <message id="dialog.batch_export.message.partial_failed">
        <source>Batch export finished with failures.
Succeeded: %1
Failed: %2</source>
        <translation>批量导出完成，但有失败。
成功：%1
失败：%2</translation>
    </message>
    <message id="dialog.batch_export.message.success">
        <source>Batch export completed: %1 file(s).</source>
        <translation>批量导出完成：%1 个文件。</translation>
    </message>
    <message id="dialog.batch_export.no_chart_folders">
        <source>No chart folders added</source>
        <translation>尚未添加谱面文件夹</translation>
    </message>
    <message id="dialog.batch_export.progress.exporting_named">
        <source>Exporting %1/%2
%3</source>
        <translation>正在导出 %1/%2
%3</translation>
    </message>
    <message id="dialog.batch_export.select_charts">
        <source>Select Chart Folders</source>
        <translation>选择谱面文件夹</translation>
    </message>
    <message id="dialog.batch_export.select_folder">
        <source>Select Folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message id="dialog.normalize.apply">
        <source>Format</source>
        <translation>格式化</translation>
    </message>
    <message id="dialog.normalize.compact_single_line">
        <source>Compact format</source>
        <translation>紧凑格式</translation>
    </message>
    <message id="dialog.normalize.segment_preserving">
        <source>Preserve segments</source>
        <translation>保留分段</translation>
    </message>
    <message id="dialog.preferences.background.choose">
        <source>Choose...</source>
        <translation>选择...</translation>
    </message>
    <message id="dialog.preferences.background.clear">
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message id="dialog.preferences.background.file_picker_unavailable">
        <source>The image picker is unavailable.</source>
        <translation>无法打开图片选择器。</translation>
    </message>
    <message id="dialog.preferences.background.image_error">
        <source>The selected image cannot be read.</source>
        <translation>无法读取所选图片。</translation>
    </message>
    <message id="dialog.preferences.background.image_filter">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>图片 (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message id="dialog.preferences.background.position">
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message id="dialog.preferences.background.position.bottom">
        <source>Bottom</source>
        <translation>底部</translation>
    </message>
    <message id="dialog.preferences.background.position.center">
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message id="dialog.preferences.background.position.left">
        <source>Left</source>
        <translation>左侧</translation>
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
        <translation>右侧</translation>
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
        <translation>顶部</translation>
    </message>
    <message id="dialog.preferences.background.scale.center">
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message id="dialog.preferences.background.scale.contain">
        <source>Contain</source>
        <translation>适应</translation>
    </message>
    <message id="dialog.preferences.background.scale.cover">
        <source>Cover</source>
        <translation>覆盖</translation>
    </message>
    <message id="dialog.preferences.background.scale.repeat">
        <source>Repeat</source>
        <translation>平铺</translation>
    </message>
    <message id="dialog.preferences.background.scale.stretch">
        <source>Stretch</source>
        <translation>拉伸</translation>
    </message>
    <message id="dialog.preferences.background_group">
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message id="dialog.preferences.blur_materials">
        <source>Blur materials</source>
        <translation>模糊材质</translation>
    </message>
    <message id="dialog.preferences.editor_font_size">
        <source>Text Font Size</source>
        <translation>文字大小</translation>
    </message>
    <message id="dialog.preferences.editor_group">
        <source>Editor</source>
        <translation>编辑器</translation>
    </message>
    <message id="dialog.preferences.editor_line_spacing">
        <source>Line Spacing</source>
        <translation>行距</translation>
    </message>
    <message id="dialog.preferences.font.default">
        <source>Default font</source>
        <translation>默认字体</translation>
    </message>
    <message id="dialog.preferences.font.family">
        <source>Chart text font</source>
        <translation>谱面文本字体</translation>
    </message>
    <message id="dialog.preferences.font.monospace">
        <source>Monospace</source>
        <translation>等宽</translation>
    </message>
    <message id="dialog.preferences.font.reset">
        <source>Restore default</source>
        <translation>恢复默认</translation>
    </message>
    <message id="dialog.preferences.font.sample">
        <source>Example chart comment</source>
        <translation>谱面注释示例</translation>
    </message>
    <message id="dialog.preferences.font.search">
        <source>Search installed fonts…</source>
        <translation>搜索已安装的字体…</translation>
    </message>
    <message id="dialog.preferences.group.appearance">
        <source>Appearance</source>
        <translation>外观</translation>
    </message>
    <message id="dialog.preferences.group.background_image">
        <source>Background image</source>
        <translation>背景图片</translation>
    </message>
    <message id="dialog.preferences.group.chart_transforms">
        <source>Chart transforms</source>
        <translation>谱面变换</translation>
    </message>
    <message id="dialog.preferences.group.editing_aids">
        <source>Editing aids</source>
        <translation>编辑辅助</translation>
    </message>
    <message id="dialog.preferences.group.input">
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message id="dialog.preferences.group.playback">
        <source>Playback</source>
        <translation>播放</translation>
    </message>
    <message id="dialog.preferences.group.presentation">
        <source>Presentation</source>
        <translation>显示方式</translation>
    </message>
    <message id="dialog.preferences.group.rendering">
        <source>Rendering</source>
        <translation>渲染</translation>
    </message>
    <message id="dialog.preferences.group.timeline">
        <source>Timeline</source>
        <translation>时间轴</translation>
    </message>
    <message id="dialog.preferences.group.typography">
        <source>Typography</source>
        <translation>字体排印</translation>
    </message>
    <message id="dialog.preferences.group.video">
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message id="dialog.preferences.group.workspace">
        <source>Workspace</source>
        <translation>工作区</translation>
    </message>
    <message id="dialog.preferences.interface_layout">
        <source>Interface layout</source>
        <translation>界面布局</translation>
    </message>
    <message id="dialog.preferences.language">
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message id="dialog.preferences.language.chinese">
        <source>Simplified Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message id="dialog.preferences.language.english">
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message id="dialog.preferences.language.japanese">
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message id="dialog.preferences.language.system">
        <source>Follow System</source>
        <translation>跟随系统</translation>
    </message>
    <message id="dialog.preferences.layout.editor_preview">
        <source>Editor | Preview</source>
        <translation>编辑器 | 预览</translation>
    </message>
    <message id="dialog.preferences.layout.preview_editor">
        <source>Preview | Editor</source>
        <translation>预览 | 编辑器</translation>
    </message>
    <message id="dialog.preferences.performance_group">
        <source>Performance</source>
        <translation>性能</translation>
    </message>
    <message id="dialog.preferences.shortcuts_group">
        <source>Shortcuts</source>
        <translation>快捷键</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode">
        <source>Navigation mode</source>
        <translation>导航模式</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode.efficient">
        <source>Classic (1.x)</source>
        <translation>经典 (1.x)</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode.standard">
        <source>Standard</source>
        <translation>标准</translation>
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
        <translation>注释</translation>
    </message>
    <message id="dialog.preferences.theme.dark">
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message id="dialog.preferences.theme.dark_palette">
        <source>Dark theme</source>
        <translation>深色主题</translation>
    </message>
    <message id="dialog.preferences.theme.default_dark">
        <source>Default Dark</source>
        <translation>默认深色</translation>
    </message>
    <message id="dialog.preferences.theme.default_light">
        <source>Default Light</source>
        <translation>默认浅色</translation>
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
        <translation>薰衣草</translation>
    </message>
    <message id="dialog.preferences.theme.legacy_dark">
        <source>Classic Dark</source>
        <translation>经典深色</translation>
    </message>
    <message id="dialog.preferences.theme.legacy_light">
        <source>Classic Light</source>
        <translation>经典浅色</translation>
    </message>
    <message id="dialog.preferences.theme.light">
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message id="dialog.preferences.theme.light_palette">
        <source>Light theme</source>
        <translation>浅色主题</translation>
    </message>
    <message id="dialog.preferences.theme.midnight">
        <source>Midnight</source>
        <translation>午夜</translation>
    </message>
    <message id="dialog.preferences.theme.mode">
        <source>Appearance</source>
        <translation>外观</translation>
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
        <translation>暖纸</translation>
    </message>
    <message id="dialog.preferences.theme.sky">
        <source>Sky Blue</source>
        <translation>天蓝</translation>
    </message>
    <message id="dialog.preferences.theme.system">
        <source>Follow System</source>
        <translation>跟随系统</translation>
    </message>
    <message id="dialog.preferences.theme.tokyo_night">
        <source>Tokyo Night</source>
        <translation>Tokyo Night</translation>
    </message>
    <message id="dialog.preferences.theme.yuzu">
        <source>Yuzu</source>
        <translation>柚子</translation>
    </message>
    <message id="dialog.preferences.title">
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message id="dialog.preferences.ui_scale">
        <source>Interface zoom</source>
        <translation>界面缩放</translation>
    </message>
    <message id="dialog.preferences.update.auto_check">
        <source>Check for updates at startup</source>
        <translation>启动时检查更新</translation>
    </message>
    <message id="dialog.preferences.update.check_now">
        <source>Check now</source>
        <translation>立即检查</translation>
    </message>
    <message id="dialog.preferences.update.failed">
        <source>Check failed. Try again later.</source>
        <translation>检查失败，请稍后再试。</translation>
    </message>
    <message id="dialog.preferences.update.last_check">
        <source>Last checked: %1</source>
        <translation>上次检查：%1</translation>
    </message>
    <message id="dialog.preferences.update.no_package">
        <source>No update package for this platform</source>
        <translation>没有适用于此平台的更新包</translation>
    </message>
    <message id="dialog.preferences.update.up_to_date">
        <source>You are up to date</source>
        <translation>已是最新版本</translation>
    </message>
    <message id="dialog.preferences.updates_group">
        <source>Updates</source>
        <translation>更新</translation>
    </message>
    <message id="dialog.render_settings.audio.answer">
        <source>Answer Sound</source>
        <translation>正解音</translation>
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
        <translation>Hanabi</translation>
    </message>
    <message id="dialog.render_settings.audio.global">
        <source>Global Volume</source>
        <translation>全局音量</translation>
    </message>
    <message id="dialog.render_settings.audio.intro">
        <source>Export Intro</source>
        <translation>导出片头</translation>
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
        <translation>曲目</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display">
        <source>Center Display</source>
        <translation>中央显示</translation>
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
        <translation>连击</translation>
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
        <translation>关闭</translation>
    </message>
    <message id="dialog.render_settings.gameplay.force_labeled_judge_line_when_paused">
        <source>Show judge area while preview is paused</source>
        <translation>预览暂停时显示判定区域</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect">
        <source>Judge Effect Display</source>
        <translation>判定特效显示</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.break">
        <source>break</source>
        <translation>绝赞</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.slide">
        <source>slide</source>
        <translation>星星</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.tap">
        <source>tap</source>
        <translation>TAP</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.touch">
        <source>touch</source>
        <translation>TOUCH</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line">
        <source>Judge Line</source>
        <translation>判定线</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.area">
        <source>Judge Area</source>
        <translation>判定区域</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.area_labeled">
        <source>Judge Area (Labeled)</source>
        <translation>判定区域（带标签）</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.line">
        <source>Line</source>
        <translation>线</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.point">
        <source>Point</source>
        <translation>点</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order">
        <source>Slide Stack Order</source>
        <translation>星星叠放顺序</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order.dx_style">
        <source>DX Style</source>
        <translation>DX 风格</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order.finale_style">
        <source>FiNALE Style</source>
        <translation>FiNALE 风格</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance">
        <source>Tap Judge Text Distance</source>
        <translation>TAP 判定文字距离</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.inner">
        <source>Inner</source>
        <translation>内侧</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.middle">
        <source>Middle</source>
        <translation>中间</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.outer">
        <source>Outer</source>
        <translation>外侧</translation>
    </message>
    <message id="dialog.render_settings.gameplay_group">
        <source>Gameplay Settings</source>
        <translation>游戏设置</translation>
    </message>
    <message id="dialog.render_settings.music.default_intro_sound">
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message id="dialog.render_settings.music.intro_sound">
        <source>Intro music</source>
        <translation>开场音乐</translation>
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
        <translation>显示器刷新率</translation>
    </message>
    <message id="dialog.render_settings.preview.debug">
        <source>Show preview debug info</source>
        <translation>显示预览调试信息</translation>
    </message>
    <message id="dialog.render_settings.preview_group">
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message id="dialog.render_settings.skin_group">
        <source>Skin Settings</source>
        <translation>皮肤设置</translation>
    </message>
    <message id="dialog.render_settings.video.brightness">
        <source>Background/PV Brightness</source>
        <translation>背景/PV 亮度</translation>
    </message>
    <message id="dialog.render_settings.video.brightness_inner">
        <source>Inner Brightness</source>
        <translation>内侧亮度</translation>
    </message>
    <message id="dialog.render_settings.video.brightness_outer">
        <source>Outer Brightness</source>
        <translation>外侧亮度</translation>
    </message>
    <message id="dialog.render_settings.video.firework_brightness">
        <source>Firework brightness</source>
        <translation>烟花亮度</translation>
    </message>
    <message id="dialog.render_settings.video.layout_square_scale">
        <source>Stage Display Scale</source>
        <translation>舞台显示比例</translation>
    </message>
    <message id="dialog.render_settings.video.scale.fill">
        <source>Fill (crop if needed)</source>
        <translation>填充（必要时裁切）</translation>
    </message>
    <message id="dialog.render_settings.video.scale.fit">
        <source>Fit (keep full image, may letterbox)</source>
        <translation>适应（保留完整画面，可能留边）</translation>
    </message>
    <message id="dialog.render_settings.video.scale.inner_circle_fit_outer_fill">
        <source>Inner 1:1 Fit + Outer Fill</source>
        <translation>内侧 1:1 适应 + 外侧填充</translation>
    </message>
    <message id="dialog.render_settings.video.scale.square_fit">
        <source>1:1 Fit (center square)</source>
        <translation>1:1 适应（中央正方形）</translation>
    </message>
    <message id="dialog.render_settings.video.scale_mode">
        <source>Background / PV Scale Mode</source>
        <translation>背景 / PV 缩放方式</translation>
    </message>
    <message id="dialog.render_settings.video.skin">
        <source>Skin</source>
        <translation>皮肤</translation>
    </message>
    <message id="dialog.render_settings.video.skin.dx">
        <source>DX</source>
        <translation>DX</translation>
    </message>
    <message id="dialog.render_settings.video.skin.import">
        <source>Import...</source>
        <translation>导入...</translation>
    </message>
    <message id="dialog.render_settings.video.skin.standard">
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message id="dialog.render_settings.video.smooth_brightness">
        <source>Smooth brightness</source>
        <translation>平滑亮度</translation>
    </message>
    <message id="dialog.render_settings.video.tap_flow_speed">
        <source>Tap Flow Speed</source>
        <translation>TAP 流速</translation>
    </message>
    <message id="dialog.render_settings.video.touch_flow_speed">
        <source>Touch Flow Speed</source>
        <translation>TOUCH 流速</translation>
    </message>
    <message id="dialog.render_settings.video.touch_pad_authoring_shortcut">
        <source>Enable touch click input</source>
        <translation>启用触摸点击输入</translation>
    </message>
    <message id="dialog.render_settings.visual_group">
        <source>Visual Settings</source>
        <translation>显示设置</translation>
    </message>
    <message id="dialog.restore_backup.abnormal_exit_confirm">
        <source>Vorlane did not exit normally last time.

Restore the backup from %1?</source>
        <translation>Vorlane 上次未正常退出。

要恢复 %1 的备份吗？</translation>
    </message>
    <message id="dialog.restore_backup.confirm">
        <source>Restore the backup from %1?</source>
        <translation>要恢复 %1 的备份吗？</translation>
    </message>
    <message id="dialog.restore_backup.missing">
        <source>Backup file does not exist:
%1</source>
        <translation>备份文件不存在：
%1</translation>
    </message>
    <message id="dialog.restore_backup.other_editor_confirm">
        <source>Another Vorlane window also had unsaved changes in this chart.

Restore its backup from %1? The text shown now stays in the backups.</source>
        <translation>另一个 Vorlane 窗口中也有此谱面未保存的更改。

要恢复 %1 的备份吗？当前显示的内容会保留在备份中。</translation>
    </message>
    <message id="dialog.restore_backup.read_failed">
        <source>Cannot read backup file:
%1</source>
        <translation>无法读取备份文件：
%1</translation>
    </message>
    <message id="dialog.restore_backup.title">
        <source>Restore Backup</source>
        <translation>恢复备份</translation>
    </message>
    <message id="dialog.skin_settings.chart_effect">
        <source>Judge Effect</source>
        <translation>判定特效</translation>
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
        <translation>烟花效果</translation>
    </message>
    <message id="dialog.skin_settings.firework.modern">
        <source>Modern</source>
        <translation>现代</translation>
    </message>
    <message id="dialog.skin_settings.firework.standard">
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message id="dialog.skin_settings.open_directory">
        <source>Open Directory</source>
        <translation>打开文件夹</translation>
    </message>
    <message id="dialog.unsaved_changes.message">
        <source>Current document has unsaved changes. Save before continue?</source>
        <translation>当前文档有未保存的更改。继续之前要保存吗？</translation>
    </message>
    <message id="dialog.unsaved_changes.title">
        <source>Unsaved Changes</source>
        <translation>未保存的更改</translation>
    </message>
    <message id="dialog.unsaved_field_changes.field.metadata">
        <source>Metadata</source>
        <translation>元数据</translation>
    </message>
    <message id="dialog.unsaved_tab_changes.message">
        <source>%1 has unsaved changes. Save before closing this tab?</source>
        <translation>%1 有未保存的更改。关闭此标签页之前要保存吗？</translation>
    </message>
    <message id="dialog.unsaved_tab_changes.title">
        <source>Save Changes</source>
        <translation>保存更改</translation>
    </message>
    <message id="dialog.update.download">
        <source>Open download page</source>
        <translation>打开下载页面</translation>
    </message>
    <message id="dialog.update.message">
        <source>Vorlane %1 has been released.</source>
        <translation>Vorlane %1 已发布。</translation>
    </message>
    <message id="dialog.update.released">
        <source>Released: %1</source>
        <translation>发布日期：%1</translation>
    </message>
    <message id="dialog.update.size">
        <source>Download size: %1</source>
        <translation>下载大小：%1</translation>
    </message>
    <message id="dialog.update.skip">
        <source>Skip this version</source>
        <translation>跳过此版本</translation>
    </message>
    <message id="dialog.update.title">
        <source>Update available</source>
        <translation>有可用更新</translation>
    </message>
    <message id="dialog.video_export.audio_bitrate">
        <source>Audio quality</source>
        <translation>音频质量</translation>
    </message>
    <message id="dialog.video_export.choose_intro_background">
        <source>Choose intro background</source>
        <translation>选择片头背景</translation>
    </message>
    <message id="dialog.video_export.error.audio_failed">
        <source>Could not generate the export audio track.</source>
        <translation>无法生成导出用的音轨。</translation>
    </message>
    <message id="dialog.video_export.error.audio_too_long">
        <source>The export is too long: its sound holds at most %1 hours. Export a shorter range.</source>
        <translation>导出太长：音频最多只能容纳 %1 小时。请导出更短的范围。</translation>
    </message>
    <message id="dialog.video_export.error.background_failed">
        <source>The chart's background picture or video could not be loaded.</source>
        <translation>无法加载谱面的背景图片或背景视频。</translation>
    </message>
    <message id="dialog.video_export.error.disk_full_output">
        <source>%1 is out of space, so the exported file could not be written.</source>
        <translation>%1 空间不足，无法写入导出的文件。</translation>
    </message>
    <message id="dialog.video_export.error.disk_full_temp">
        <source>%1 is out of space. Export writes the video to the system temp folder (%2) first.</source>
        <translation>%1 空间不足。导出会先把视频写入系统临时文件夹（%2）。</translation>
    </message>
    <message id="dialog.video_export.error.encode_failed">
        <source>Video encoding failed.</source>
        <translation>视频编码失败。</translation>
    </message>
    <message id="dialog.video_export.error.executable_missing">
        <source>Failed to locate Vorlane executable.</source>
        <translation>找不到 Vorlane 可执行文件。</translation>
    </message>
    <message id="dialog.video_export.error.failed">
        <source>Export failed.</source>
        <translation>导出失败。</translation>
    </message>
    <message id="dialog.video_export.error.failed_title">
        <source>Export Failed</source>
        <translation>导出失败</translation>
    </message>
    <message id="dialog.video_export.error.ffmpeg_missing">
        <source>The ffmpeg component is missing. Reinstall Vorlane and try again.</source>
        <translation>缺少 ffmpeg 组件。请重新安装 Vorlane 后再试。</translation>
    </message>
    <message id="dialog.video_export.error.launch_failed">
        <source>Failed to start background export.</source>
        <translation>无法启动后台导出。</translation>
    </message>
    <message id="dialog.video_export.error.no_difficulty">
        <source>No active difficulty is selected.</source>
        <translation>未选择难度。</translation>
    </message>
    <message id="dialog.video_export.error.odd_size">
        <source>The video's width and height must be even numbers.</source>
        <translation>视频的宽度和高度必须为偶数。</translation>
    </message>
    <message id="dialog.video_export.error.output_dir_unwritable">
        <source>Could not create files in the output folder (%1).</source>
        <translation>无法在输出文件夹 (%1) 中创建文件。</translation>
    </message>
    <message id="dialog.video_export.error.output_name_too_long">
        <source>The output file name is longer than the 255 bytes a file name may have. Choose a shorter name.</source>
        <translation>输出文件名超过了文件名允许的 255 字节。请选择更短的名称。</translation>
    </message>
    <message id="dialog.video_export.error.output_write_failed">
        <source>Could not write %1. Another app may be using the file.</source>
        <translation>无法写入 %1。可能有其他应用正在使用该文件。</translation>
    </message>
    <message id="dialog.video_export.error.render_failed">
        <source>Rendering the export frames failed.</source>
        <translation>渲染导出帧失败。</translation>
    </message>
    <message id="dialog.video_export.error.size_limit_too_small">
        <source>The size limit cannot hold this export's audio. Raise the limit or lower the audio bitrate.</source>
        <translation>大小上限容纳不下此次导出的音频。请提高上限或降低音频码率。</translation>
    </message>
    <message id="dialog.video_export.error.skin_missing">
        <source>Preview skin assets were not found.</source>
        <translation>未找到预览皮肤素材。</translation>
    </message>
    <message id="dialog.video_export.error.temp_dir_failed">
        <source>Could not create files in the system temp folder (%1).</source>
        <translation>无法在系统临时文件夹（%1）中创建文件。</translation>
    </message>
    <message id="dialog.video_export.error.track_not_audio">
        <source>The track %1 could not be read as audio. Replace it with an MP3, WAV, FLAC or OGG file that plays, then export again.</source>
        <translation>无法将音轨 %1 读取为音频。请换成可以播放的 MP3、WAV、FLAC 或 OGG 文件，然后重新导出。</translation>
    </message>
    <message id="dialog.video_export.error.unknown">
        <source>The export did not finish. See the details below.</source>
        <translation>导出未完成。请查看下方的详细信息。</translation>
    </message>
    <message id="dialog.video_export.error.worker_busy">
        <source>Another export is already running.</source>
        <translation>已有另一个导出正在进行。</translation>
    </message>
    <message id="dialog.video_export.error.worker_crash">
        <source>The export stopped unexpectedly.</source>
        <translation>导出意外停止。</translation>
    </message>
    <message id="dialog.video_export.error.worker_exit">
        <source>The export stopped unexpectedly.</source>
        <translation>导出意外停止。</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_final_attempt">
        <source>Safe-mode retry diagnostics</source>
        <translation>安全模式重试的诊断信息</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_first_attempt">
        <source>First attempt diagnostics</source>
        <translation>第一次尝试的诊断信息</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_note">
        <source>The first attempt stopped unexpectedly, so the export was retried in compatibility mode.</source>
        <translation>第一次尝试意外停止，因此已在兼容模式下重试导出。</translation>
    </message>
    <message id="dialog.video_export.error.worker_write_failed">
        <source>Failed to send export snapshot to worker.</source>
        <translation>无法将导出快照发送给工作进程。</translation>
    </message>
    <message id="dialog.video_export.estimated_size">
        <source>Estimated size: %1</source>
        <translation>预计大小：%1</translation>
    </message>
    <message id="dialog.video_export.fps">
        <source>FPS</source>
        <translation>帧率</translation>
    </message>
    <message id="dialog.video_export.message.canceled">
        <source>Export canceled.</source>
        <translation>已取消导出。</translation>
    </message>
    <message id="dialog.video_export.message.completed">
        <source>Export completed.</source>
        <translation>导出完成。</translation>
    </message>
    <message id="dialog.video_export.message.no_track">
        <source>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</source>
        <translation>视频没有声音：谱面文件夹中没有 track.mp3、track.wav、track.flac 或 track.ogg。</translation>
    </message>
    <message id="dialog.video_export.option.hud_font">
        <source>HUD Font</source>
        <translation>HUD 字体</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area">
        <source>Area</source>
        <translation>区域</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.center_display">
        <source>Center display</source>
        <translation>中央显示</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.chart_info">
        <source>Top-left export info</source>
        <translation>左上角导出信息</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.debug">
        <source>Debug info</source>
        <translation>调试信息</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.object_stats">
        <source>Object stats</source>
        <translation>物件统计</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.timestamp">
        <source>Bottom-left timestamp</source>
        <translation>左下角时间戳</translation>
    </message>
    <message id="dialog.video_export.option.import_hud_font">
        <source>Import Font</source>
        <translation>导入字体</translation>
    </message>
    <message id="dialog.video_export.option.show_object_stats">
        <source>Show object stats</source>
        <translation>显示物件统计</translation>
    </message>
    <message id="dialog.video_export.option.show_timestamp">
        <source>Show bottom-left timestamp</source>
        <translation>在左下角显示时间戳</translation>
    </message>
    <message id="dialog.video_export.output_mode">
        <source>Output Format</source>
        <translation>输出格式</translation>
    </message>
    <message id="dialog.video_export.progress.canceling">
        <source>Canceling export...</source>
        <translation>正在取消导出...</translation>
    </message>
    <message id="dialog.video_export.progress.done">
        <source>Done.</source>
        <translation>已完成。</translation>
    </message>
    <message id="dialog.video_export.progress.finalizing_encode">
        <source>Finalizing video...</source>
        <translation>正在完成视频...</translation>
    </message>
    <message id="dialog.video_export.progress.finalizing_wav">
        <source>Finalizing WAV audio…</source>
        <translation>正在完成 WAV 音频…</translation>
    </message>
    <message id="dialog.video_export.progress.finishing">
        <source>Finishing up...</source>
        <translation>即将完成...</translation>
    </message>
    <message id="dialog.video_export.progress.generic">
        <source>Exporting...</source>
        <translation>正在导出...</translation>
    </message>
    <message id="dialog.video_export.progress.preparing">
        <source>Preparing export...</source>
        <translation>正在准备导出...</translation>
    </message>
    <message id="dialog.video_export.progress.preparing_audio">
        <source>Preparing audio...</source>
        <translation>正在准备音频...</translation>
    </message>
    <message id="dialog.video_export.progress.remaining">
        <source>About %1 remaining</source>
        <translation>剩余约 %1</translation>
    </message>
    <message id="dialog.video_export.progress.rendering">
        <source>Rendering frames...</source>
        <translation>正在渲染帧...</translation>
    </message>
    <message id="dialog.video_export.progress.rendering_count">
        <source>Rendering frames... %1/%2</source>
        <translation>正在渲染帧... %1/%2</translation>
    </message>
    <message id="dialog.video_export.progress.repacking">
        <source>Finalizing video...</source>
        <translation>正在完成视频...</translation>
    </message>
    <message id="dialog.video_export.progress.retrying_safe_mode">
        <source>Export worker crashed. Retrying in safe mode...</source>
        <translation>导出工作进程崩溃。正在以安全模式重试...</translation>
    </message>
    <message id="dialog.video_export.progress.starting_export">
        <source>Starting export...</source>
        <translation>正在开始导出...</translation>
    </message>
    <message id="dialog.video_export.progress.starting_ffmpeg">
        <source>Starting ffmpeg...</source>
        <translation>正在启动 ffmpeg...</translation>
    </message>
    <message id="dialog.video_export.progress.worker_ready">
        <source>Worker ready...</source>
        <translation>工作进程已就绪...</translation>
    </message>
    <message id="dialog.video_export.quality_level">
        <source>Quality</source>
        <translation>画质</translation>
    </message>
    <message id="dialog.video_export.quality_level.high">
        <source>High</source>
        <translation>高</translation>
    </message>
    <message id="dialog.video_export.quality_level.small">
        <source>Compact</source>
        <translation>精简</translation>
    </message>
    <message id="dialog.video_export.quality_level.standard">
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message id="dialog.video_export.range.end">
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message id="dialog.video_export.range.set_current">
        <source>Set to current value</source>
        <translation>设为当前位置</translation>
    </message>
    <message id="dialog.video_export.range.start">
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message id="dialog.video_export.rate_mode">
        <source>Export strategy</source>
        <translation>导出策略</translation>
    </message>
    <message id="dialog.video_export.rate_mode.bitrate">
        <source>Bitrate</source>
        <translation>码率</translation>
    </message>
    <message id="dialog.video_export.rate_mode.file_size">
        <source>Size limit</source>
        <translation>大小上限</translation>
    </message>
    <message id="dialog.video_export.rate_mode.quality">
        <source>Quality first</source>
        <translation>画质优先</translation>
    </message>
    <message id="dialog.video_export.resolution">
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message id="dialog.video_export.size_limit">
        <source>Size limit</source>
        <translation>大小上限</translation>
    </message>
    <message id="dialog.video_export.title">
        <source>Export Video</source>
        <translation>导出视频</translation>
    </message>
    <message id="dialog.video_export.video_bitrate">
        <source>Video bitrate</source>
        <translation>视频码率</translation>
    </message>
    <message id="dialog.video_export.volume.drive">
        <source>Drive %1:</source>
        <translation>驱动器 %1:</translation>
    </message>
    <message id="dialog.video_export.volume.named">
        <source>Disk “%1”</source>
        <translation>磁盘“%1”</translation>
    </message>
    <message id="dialog.video_export.volume.unknown">
        <source>The disk</source>
        <translation>磁盘</translation>
    </message>
    <message id="document.all_difficulties_share_this_designer">
        <source>All difficulties share this designer</source>
        <translation>所有难度使用同一谱师</translation>
    </message>
    <message id="document.audio_files_filter">
        <source>Audio files (%1)</source>
        <translation>音频文件 (%1)</translation>
    </message>
    <message id="document.cannot_open_chart">
        <source>The chart file could not be opened.</source>
        <translation>无法打开谱面文件。</translation>
    </message>
    <message id="document.cannot_replace">
        <source>Cannot replace:
%1</source>
        <translation>无法替换：
%1</translation>
    </message>
    <message id="document.cannot_write">
        <source>Cannot write:
%1</source>
        <translation>无法写入：
%1</translation>
    </message>
    <message id="document.cannot_write_chart">
        <source>The chart file could not be written.</source>
        <translation>无法写入谱面文件。</translation>
    </message>
    <message id="document.cannot_write_file">
        <source>Cannot write file:
%1</source>
        <translation>无法写入文件：
%1</translation>
    </message>
    <message id="document.changed_on_disk.message">
        <source>%1 was changed by another program or window after this window opened or last saved it. Overwrite replaces those changes with the text in this window; Save As keeps both; Cancel keeps the file as it is and your edits in this window.</source>
        <translation>%1 在此窗口打开或上次保存之后被其他程序或窗口更改。覆盖会用此窗口中的内容替换这些更改；另存为会同时保留两者；取消则保持文件不变，并保留此窗口中的编辑。</translation>
    </message>
    <message id="document.changed_on_disk.reload_hint">
        <source>This window has no unsaved edits: Reload shows the file as it is now.</source>
        <translation>此窗口没有未保存的编辑：重新加载会显示文件现在的内容。</translation>
    </message>
    <message id="document.changed_on_disk.title">
        <source>Chart changed on disk</source>
        <translation>磁盘上的谱面已被更改</translation>
    </message>
    <message id="document.chart_section_every_2_measures">
        <source>Every 2 measures</source>
        <translation>每 2 小节</translation>
    </message>
    <message id="document.chart_section_every_4_measures">
        <source>Every 4 measures</source>
        <translation>每 4 小节</translation>
    </message>
    <message id="document.chart_section_none">
        <source>Continuous</source>
        <translation>连续</translation>
    </message>
    <message id="document.chart_sectioning">
        <source>Blank-line grouping</source>
        <translation>空行分组</translation>
    </message>
    <message id="document.choose_audio">
        <source>Choose audio</source>
        <translation>选择音频</translation>
    </message>
    <message id="document.clear_all">
        <source>Clear all</source>
        <translation>全部清除</translation>
    </message>
    <message id="document.designer_management">
        <source>Designer management</source>
        <translation>谱师管理</translation>
    </message>
    <message id="document.existing_track_preferred">
        <source>The chart folder already has %1, which will be used as the track instead of %2.</source>
        <translation>谱面文件夹中已有 %1，将使用它作为音轨，而不是 %2。</translation>
    </message>
    <message id="document.file_already_exists">
        <source>File Already Exists</source>
        <translation>文件已存在</translation>
    </message>
    <message id="document.folder_missing.message">
        <source>The folder of this chart is no longer there:
%1

It was renamed, moved or deleted, and the chart's track and media went with it. Save As saves the chart where you choose, such as the folder's new place; Make Folder Again makes it anew with only the chart file in it; Cancel saves nothing and keeps your edits in this window.</source>
        <translation>此谱面的文件夹已不在原处：
%1

它已被重命名、移动或删除，谱面的音乐和媒体文件也随之而去。另存为会把谱面保存到你选择的位置，例如文件夹的新位置；重新创建文件夹会重新建立它，其中只有谱面文件；取消则不保存任何内容，并保留此窗口中的编辑。</translation>
    </message>
    <message id="document.folder_missing.title">
        <source>Chart folder missing</source>
        <translation>谱面文件夹不见了</translation>
    </message>
    <message id="document.maidata_txt_already_exists_in">
        <source>maidata.txt already exists in the selected folder. Overwrite it?</source>
        <translation>所选文件夹中已存在 maidata.txt。要覆盖吗？</translation>
    </message>
    <message id="document.manage_designer_names">
        <source>Manage</source>
        <translation>管理</translation>
    </message>
    <message id="document.multiple_distinct_designer_names_were_detected">
        <source>Multiple distinct designer names were detected. Pick one to use everywhere, or choose &quot;Clear all&quot; to empty every field.</source>
        <translation>检测到多个不同的谱师名。请选择一个用于所有位置，或选择“全部清除”以清空所有字段。</translation>
    </message>
    <message id="document.new_failed">
        <source>New document failed</source>
        <translation>新建文档失败</translation>
    </message>
    <message id="document.no_chart_yet_records_des">
        <source>No chart yet — records &amp;des_%1 only.</source>
        <translation>尚无谱面 — 仅记录 &amp;des_%1。</translation>
    </message>
    <message id="document.open_failed">
        <source>Open failed</source>
        <translation>打开失败</translation>
    </message>
    <message id="document.open_failed.binary">
        <source>The file holds binary data, not chart text.</source>
        <translation>该文件包含二进制数据，不是谱面文本。</translation>
    </message>
    <message id="document.open_failed.invalid_utf8">
        <source>The file is not valid UTF-8 text (at byte %1).</source>
        <translation>该文件不是有效的 UTF-8 文本（第 %1 字节处）。</translation>
    </message>
    <message id="document.open_failed.is_folder">
        <source>%1 is a folder, not a chart file. A chart folder holds its chart as a file named maidata.txt.</source>
        <translation>%1 是文件夹，不是谱面文件。谱面文件夹中的谱面应是名为 maidata.txt 的文件。</translation>
    </message>
    <message id="document.open_failed.no_chart_in_folder">
        <source>This folder has no %1. Open a chart folder that holds one, or the chart file itself.</source>
        <translation>此文件夹中没有 %1。请打开含有该文件的谱面文件夹，或直接打开谱面文件。</translation>
    </message>
    <message id="document.open_failed.not_found">
        <source>The file does not exist.</source>
        <translation>文件不存在。</translation>
    </message>
    <message id="document.open_failed.not_readable">
        <source>The file cannot be read: %1.</source>
        <translation>无法读取文件：%1。</translation>
    </message>
    <message id="document.open_failed.not_regular">
        <source>The path names a folder, a pipe or a device, not a regular file.</source>
        <translation>该路径不是普通文件，而是文件夹、管道或设备。</translation>
    </message>
    <message id="document.open_failed.path">
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message id="document.open_failed.too_large">
        <source>The file is %1 MB, more than the limit of %2 MB.</source>
        <translation>文件大小为 %1 MB，超过了 %2 MB 的上限。</translation>
    </message>
    <message id="document.open_failed.unknown">
        <source>The reason is unknown.</source>
        <translation>原因不明。</translation>
    </message>
    <message id="document.pick_the_canonical_designer">
        <source>Pick the canonical designer</source>
        <translation>选择统一的谱师</translation>
    </message>
    <message id="document.replace_existing_confirm">
        <source>%1 already exists. Replace it with "%2"?</source>
        <translation>%1 已存在。要用“%2”替换它吗？</translation>
    </message>
    <message id="document.save_failed">
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message id="document.save_failed.not_a_folder">
        <source>Couldn't save the chart: a file named %1 stands where its folder should be.</source>
        <translation>无法保存谱面：名为 %1 的文件占据了其文件夹应在的位置。</translation>
    </message>
    <message id="document.selection_beats">
        <source>Selection beats: %1</source>
        <translation>选区拍数：%1</translation>
    </message>
    <message id="document.selection_beats_inexact">
        <source>Partial token; subdivision is approximate: %1</source>
        <translation>包含不完整的记号，细分为近似值：%1</translation>
    </message>
    <message id="document.subdivision_minus_1">
        <source>Subdivision -1</source>
        <translation>细分 -1</translation>
    </message>
    <message id="document.subdivision_minus_half">
        <source>Subdivision -1/2</source>
        <translation>细分 -1/2</translation>
    </message>
    <message id="document.subdivision_plus_1">
        <source>Subdivision +1</source>
        <translation>细分 +1</translation>
    </message>
    <message id="document.subdivision_plus_half">
        <source>Subdivision +1/2</source>
        <translation>细分 +1/2</translation>
    </message>
    <message id="document.track_may_differ">
        <source>Track may differ</source>
        <translation>音轨可能不同</translation>
    </message>
    <message id="document.unsupported_file_type">
        <source>Unsupported file type.
File: </source>
        <translation>不支持的文件类型。
文件：</translation>
    </message>
    <message id="document.untitled">
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message id="drop_chart.overwrite">
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message id="drop_chart.preview.create_folder">
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message id="drop_chart.preview.create_here">
        <source>The chart will be created here:

%1</source>
        <translation>谱面将创建在此处：

%1</translation>
    </message>
    <message id="drop_chart.preview.create_title">
        <source>New Chart</source>
        <translation>新建谱面</translation>
    </message>
    <message id="drop_chart.preview.existing_project">
        <source>This folder already has a chart:

%1</source>
        <translation>此文件夹中已有谱面：

%1</translation>
    </message>
    <message id="drop_chart.preview.open_title">
        <source>Open Chart</source>
        <translation>打开谱面</translation>
    </message>
    <message id="drop_chart.preview.single_track">
        <source>This folder already has %1. Create a separate chart folder?</source>
        <translation>此文件夹中已有 %1。要另建一个谱面文件夹吗？</translation>
    </message>
    <message id="drop_chart.preview.title">
        <source>New or Open Chart</source>
        <translation>新建或打开谱面</translation>
    </message>
    <message id="editor.bookmark.delete">
        <source>Delete Bookmark</source>
        <translation>删除书签</translation>
    </message>
    <message id="editor.bookmark.rename">
        <source>Rename Bookmark</source>
        <translation>重命名书签</translation>
    </message>
    <message id="export.background_reason.device">
        <source>it is a device, not a video file.</source>
        <translation>它是设备，不是视频文件。</translation>
    </message>
    <message id="export.background_reason.fifo">
        <source>it is a named pipe (FIFO), not a video file.</source>
        <translation>它是命名管道（FIFO），不是视频文件。</translation>
    </message>
    <message id="export.background_reason.folder">
        <source>it is a folder, not a video file.</source>
        <translation>它是文件夹，不是视频文件。</translation>
    </message>
    <message id="export.background_reason.image_damaged">
        <source>its picture data is damaged or incomplete.</source>
        <translation>其图片数据已损坏或不完整。</translation>
    </message>
    <message id="export.background_reason.image_too_large">
        <source>its picture is too large to load: %1 × %2 pixels.</source>
        <translation>其图片过大，无法载入：%1 × %2 像素。</translation>
    </message>
    <message id="export.background_reason.linked_file">
        <source>it is a symbolic link to %1; the media tools change only a video file kept in the chart folder itself.</source>
        <translation>它是指向 %1 的符号链接；媒体工具只修改直接存放在谱面文件夹中的视频文件。</translation>
    </message>
    <message id="export.background_reason.socket">
        <source>it is a socket, not a video file.</source>
        <translation>它是套接字，不是视频文件。</translation>
    </message>
    <message id="export.background_reason.unreadable">
        <source>the file cannot be opened.</source>
        <translation>无法打开该文件。</translation>
    </message>
    <message id="export.background_reason.unrecognized">
        <source>it is not a picture or video this program can read.</source>
        <translation>它不是本程序能读取的图片或视频。</translation>
    </message>
    <message id="export.background_reason.video_undecodable">
        <source>its video cannot be decoded.</source>
        <translation>无法解码其视频。</translation>
    </message>
    <message id="export.background_unusable">
        <source>The background %1 cannot be used: %2</source>
        <translation>无法使用背景 %1：%2</translation>
    </message>
    <message id="export.export_as_zip">
        <source>Export as ZIP</source>
        <translation>导出为 ZIP</translation>
    </message>
    <message id="export.exported_to_1_2_file">
        <source>Exported to:
%1

%2 file(s) included:
%3</source>
        <translation>已导出到：
%1

包含 %2 个文件：
%3</translation>
    </message>
    <message id="export.gif.action">
        <source>Export selected range as GIF</source>
        <translation>将选区导出为 GIF</translation>
    </message>
    <message id="export.gif.clipboard_failed">
        <source>Could not copy the GIF to the clipboard.</source>
        <translation>无法将 GIF 复制到剪贴板。</translation>
    </message>
    <message id="export.gif.clipboard_unavailable">
        <source>The GIF clipboard cache is unavailable.</source>
        <translation>GIF 剪贴板缓存不可用。</translation>
    </message>
    <message id="export.gif.completed">
        <source>GIF generated and copied to the clipboard.</source>
        <translation>已生成 GIF 并复制到剪贴板。</translation>
    </message>
    <message id="export.gif.exporting">
        <source>Exporting GIF...</source>
        <translation>正在导出 GIF...</translation>
    </message>
    <message id="export.gif.failed">
        <source>GIF export failed: %1</source>
        <translation>GIF 导出失败：%1</translation>
    </message>
    <message id="export.gif.title">
        <source>Export GIF</source>
        <translation>导出 GIF</translation>
    </message>
    <message id="export.packaging_1_2_3">
        <source>Packaging %1/%2
%3</source>
        <translation>正在打包 %1/%2
%3</translation>
    </message>
    <message id="export.packaging_canceled">
        <source>Packaging canceled.</source>
        <translation>已取消打包。</translation>
    </message>
    <message id="export.packaging_failed_1">
        <source>Packaging failed.

%1</source>
        <translation>打包失败。

%1</translation>
    </message>
    <message id="export.preparing_package">
        <source>Preparing package...</source>
        <translation>正在准备打包...</translation>
    </message>
    <message id="export.the_chart_is_empty_there">
        <source>The chart is empty; there is nothing to package.</source>
        <translation>谱面为空，没有可打包的内容。</translation>
    </message>
    <message id="export.track_reason.device">
        <source>it is a device, not an audio file.</source>
        <translation>它是设备，不是音频文件。</translation>
    </message>
    <message id="export.track_reason.fifo">
        <source>it is a named pipe (FIFO), not an audio file.</source>
        <translation>它是命名管道 (FIFO)，不是音频文件。</translation>
    </message>
    <message id="export.track_reason.folder">
        <source>it is a folder, not an audio file.</source>
        <translation>它是文件夹，不是音频文件。</translation>
    </message>
    <message id="export.track_reason.link">
        <source>it is a symbolic link to %1, which does not exist.</source>
        <translation>它是指向 %1 的符号链接，但链接目标不存在。</translation>
    </message>
    <message id="export.track_reason.other">
        <source>it is not a regular file.</source>
        <translation>它不是普通文件。</translation>
    </message>
    <message id="export.track_reason.socket">
        <source>it is a socket, not an audio file.</source>
        <translation>它是套接字，不是音频文件。</translation>
    </message>
    <message id="export.track_unusable">
        <source>The track %1 cannot be read: %2</source>
        <translation>无法读取音轨 %1：%2</translation>
    </message>
    <message id="export_page.batch_export_video">
        <source>Batch Export Video</source>
        <translation>批量导出视频</translation>
    </message>
    <message id="export_page.export_cover">
        <source>Export Cover</source>
        <translation>导出封面</translation>
    </message>
    <message id="export_page.export_video">
        <source>Export Video</source>
        <translation>导出视频</translation>
    </message>
    <message id="export_page.no_difficulty_is_available_to">
        <source>No chart to export.</source>
        <translation>没有可导出的谱面。</translation>
    </message>
    <message id="export_page.pack_as_zip">
        <source>Pack as ZIP</source>
        <translation>打包为 ZIP</translation>
    </message>
    <message id="file_dialog.empty_folder">
        <source>Nothing to show in this folder</source>
        <translation>此文件夹中没有可显示的内容</translation>
    </message>
    <message id="file_dialog.file_name">
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message id="file_dialog.file_type">
        <source>File type</source>
        <translation>文件类型</translation>
    </message>
    <message id="file_dialog.folder_name">
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message id="file_dialog.folder_not_made">
        <source>The new folder could not be made here.</source>
        <translation>无法在此处新建文件夹。</translation>
    </message>
    <message id="file_dialog.folder_to_open">
        <source>Folder to open: %1</source>
        <translation>要打开的文件夹：%1</translation>
    </message>
    <message id="file_dialog.folders_hint">
        <source>Click folders to pick several, double-click to open one. With none picked, the folder shown is used.</source>
        <translation>单击可选择多个文件夹，双击打开。未选择时使用当前显示的文件夹。</translation>
    </message>
    <message id="file_dialog.missing_file">
        <source>%1 was not found.</source>
        <translation>找不到 %1。</translation>
    </message>
    <message id="file_dialog.missing_folder">
        <source>The folder %1 does not exist.</source>
        <translation>文件夹 %1 不存在。</translation>
    </message>
    <message id="file_dialog.new_folder">
        <source>New folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message id="file_dialog.replace">
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message id="file_dialog.replace_message">
        <source>%1 already exists. Replace it?</source>
        <translation>%1 已存在。要替换它吗？</translation>
    </message>
    <message id="file_dialog.replace_title">
        <source>Replace File?</source>
        <translation>替换文件？</translation>
    </message>
    <message id="file_dialog.select">
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message id="file_dialog.up">
        <source>Up one folder</source>
        <translation>上一级文件夹</translation>
    </message>
    <message id="file_filter.audio">
        <source>Audio (*.wav *.mp3 *.ogg *.flac)</source>
        <translation>音频 (*.wav *.mp3 *.ogg *.flac)</translation>
    </message>
    <message id="file_filter.font">
        <source>Font files (*.ttf *.otf)</source>
        <translation>字体文件 (*.ttf *.otf)</translation>
    </message>
    <message id="file_filter.image">
        <source>Images (*.png *.jpg *.jpeg *.webp)</source>
        <translation>图片 (*.png *.jpg *.jpeg *.webp)</translation>
    </message>
    <message id="file_filter.mp4">
        <source>MP4 (*.mp4)</source>
        <translation>MP4 (*.mp4)</translation>
    </message>
    <message id="file_filter.wav">
        <source>WAV Audio (*.wav)</source>
        <translation>WAV 音频 (*.wav)</translation>
    </message>
    <message id="file_filter.zip">
        <source>ZIP (*.zip)</source>
        <translation>ZIP (*.zip)</translation>
    </message>
    <message id="file_picker.native_failed">
        <source>Could not open the system folder picker.</source>
        <translation>无法打开系统文件夹选择器。</translation>
    </message>
    <message id="file_write.error.access_denied">
        <source>Couldn't write %1: permission denied.</source>
        <translation>无法写入 %1：没有写入权限。</translation>
    </message>
    <message id="file_write.error.disk_full">
        <source>Couldn't write %1: the disk is full.</source>
        <translation>无法写入 %1：磁盘空间不足。</translation>
    </message>
    <message id="file_write.error.generic">
        <source>Couldn't write %1: unknown reason.</source>
        <translation>无法写入 %1：原因不明。</translation>
    </message>
    <message id="file_write.error.in_use">
        <source>Couldn't write %1 because another app is using it.</source>
        <translation>无法写入 %1，文件正被其他程序占用。</translation>
    </message>
    <message id="file_write.error.name_too_long">
        <source>Couldn't write %1: the name or path is too long.</source>
        <translation>无法写入 %1：名称或路径过长。</translation>
    </message>
    <message id="file_write.error.read_only">
        <source>Couldn't write %1: the drive it is on is read-only.</source>
        <translation>无法写入 %1：它所在的驱动器是只读的。</translation>
    </message>
    <message id="guide.document_actions.title">
        <source>File actions</source>
        <translation>文件操作</translation>
    </message>
    <message id="guide.editor.bookmark">
        <source>Name a bookmark in brackets; click it in the sidebar to jump to its line.</source>
        <translation>在方括号中命名书签；在侧边栏中点击即可跳到该行。</translation>
    </message>
    <message id="guide.editor.comment">
        <source>Write an ordinary comment after three vertical bars.</source>
        <translation>在三条竖线后写普通注释。</translation>
    </message>
    <message id="guide.editor.hint">
        <source>Open a chart and select a difficulty.</source>
        <translation>打开谱面并选择一个难度。</translation>
    </message>
    <message id="guide.editor.measure">
        <source>Start a new measure here and switch to 3/4 time.</source>
        <translation>在此开始新小节并切换为 3/4 拍。</translation>
    </message>
    <message id="guide.editor.normalize">
        <source>Select a passage and use Format Chart to tidy its layout.</source>
        <translation>选中一段后使用“谱面整理”理顺格式。</translation>
    </message>
    <message id="guide.editor.title">
        <source>Write a chart</source>
        <translation>编写谱面</translation>
    </message>
    <message id="guide.exit">
        <source>Exit guide</source>
        <translation>退出指南</translation>
    </message>
    <message id="guide.finish">
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message id="guide.navigation.chart">
        <source>Chart editing: the main chart-writing features are here.</source>
        <translation>谱面编辑：主要的写谱功能都在这里。</translation>
    </message>
    <message id="guide.navigation.classic.chart">
        <source>All chart creation menus are here.</source>
        <translation>所有谱面创作菜单都在这里。</translation>
    </message>
    <message id="guide.navigation.classic.hint">
        <source>Expand the sidebar to open the creation menu.</source>
        <translation>展开侧边栏即可打开创作菜单。</translation>
    </message>
    <message id="guide.navigation.classic.title">
        <source>Creation menu</source>
        <translation>创作菜单</translation>
    </message>
    <message id="guide.navigation.export">
        <source>Export page: export videos and covers, or package the chart as a ZIP.</source>
        <translation>导出页面：导出视频和封面，或将谱面打包为 ZIP。</translation>
    </message>
    <message id="guide.navigation.hint">
        <source>The sidebar button opens navigation.</source>
        <translation>侧边栏按钮可打开导航。</translation>
    </message>
    <message id="guide.navigation.net">
        <source>Net: chart download and upload.</source>
        <translation>网络：谱面下载与上传。</translation>
    </message>
    <message id="guide.navigation.preferences">
        <source>Preferences: configure interface appearance and styling, the editor and shortcuts.</source>
        <translation>偏好设置：配置界面外观、编辑器和快捷键。</translation>
    </message>
    <message id="guide.navigation.title">
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message id="guide.navigation.tools">
        <source>Toolbox: chart normalization, audio and video processing, and more.</source>
        <translation>工具箱：谱面规范化、音频与视频处理等。</translation>
    </message>
    <message id="guide.next">
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message id="guide.page_one">
        <source>Getting started, page 1</source>
        <translation>入门指南，第 1 页</translation>
    </message>
    <message id="guide.panel_toggle">
        <source>Expand/collapse</source>
        <translation>展开/收起</translation>
    </message>
    <message id="guide.previous">
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message id="guide.render_mode">
        <source>Normal/Muri</source>
        <translation>普通/无理</translation>
    </message>
    <message id="guide.sidebar.hint">
        <source>Expand the sidebar and select the chart page.</source>
        <translation>展开侧边栏并选择谱面页面。</translation>
    </message>
    <message id="guide.sidebar.title">
        <source>Chart and difficulties</source>
        <translation>谱面与难度</translation>
    </message>
    <message id="guide.step_counter">
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message id="guide.timeline.brightness">
        <source>Brightness: open settings in the timeline's upper-right corner to adjust the waveform and grid lines separately.</source>
        <translation>亮度：打开时间轴右上角的设置，分别调整波形和网格线。</translation>
    </message>
    <message id="guide.timeline.follow">
        <source>Follow code: choose whether the timeline follows the current chart-source position in settings.</source>
        <translation>跟随代码：在设置中选择时间轴是否跟随当前谱面源码位置。</translation>
    </message>
    <message id="guide.timeline.hint">
        <source>Expand the bottom panel and select Timeline to view its settings.</source>
        <translation>展开底部面板并选择时间轴即可查看其设置。</translation>
    </message>
    <message id="guide.timeline.title">
        <source>Timeline options</source>
        <translation>时间轴选项</translation>
    </message>
    <message id="guide.timeline.zoom">
        <source>Zoom: adjust the timeline's horizontal scale.</source>
        <translation>缩放：调整时间轴的水平比例。</translation>
    </message>
    <message id="guide.transport.canvas">
        <source>Picture options: toggle free aspect ratio or hide the PV.</source>
        <translation>画面选项：切换自由宽高比或隐藏 PV。</translation>
    </message>
    <message id="guide.transport.detach">
        <source>Detach preview: move the preview to a separate window.</source>
        <translation>分离预览：将预览移到单独的窗口。</translation>
    </message>
    <message id="guide.transport.hint">
        <source>Playback controls are in the detached preview window.</source>
        <translation>播放控制位于分离的预览窗口中。</translation>
    </message>
    <message id="guide.transport.rate">
        <source>Playback speed: adjust the preview speed.</source>
        <translation>播放速度：调整预览速度。</translation>
    </message>
    <message id="guide.transport.title">
        <source>Preview options</source>
        <translation>预览选项</translation>
    </message>
    <message id="guide.workspace_actions.title">
        <source>Settings and panels</source>
        <translation>设置与面板</translation>
    </message>
    <message id="job_progress.busy">
        <source>Please wait for the current task to finish.</source>
        <translation>请等待当前任务完成。</translation>
    </message>
    <message id="latency.audio_decode_failed">
        <source>Audio decoding failed</source>
        <translation>音频解码失败</translation>
    </message>
    <message id="latency.auto_detect">
        <source>Auto-detect</source>
        <translation>自动检测</translation>
    </message>
    <message id="latency.bpm_not_detected">
        <source>BPM not detected</source>
        <translation>未检测到 BPM</translation>
    </message>
    <message id="latency.detected_1">
        <source>Detected: %1</source>
        <translation>检测结果：%1</translation>
    </message>
    <message id="latency.detected_1_s">
        <source>Detected: %1 s</source>
        <translation>检测结果：%1 秒</translation>
    </message>
    <message id="latency.offset">
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message id="latency.set_or_detect_bpm_first">
        <source>Set or detect BPM first</source>
        <translation>请先设置或检测 BPM</translation>
    </message>
    <message id="latency.track_audio_missing">
        <source>Track audio missing</source>
        <translation>缺少曲目音频</translation>
    </message>
    <message id="library.choose_folder">
        <source>Choose folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message id="library.current_editing">
        <source>Currently editing</source>
        <translation>正在编辑</translation>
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
        <translation>未找到谱面</translation>
    </message>
    <message id="library.missing_folder">
        <source>Library folder unavailable</source>
        <translation>谱面库文件夹不可用</translation>
    </message>
    <message id="library.no_directory">
        <source>No library folder selected</source>
        <translation>未选择谱面库文件夹</translation>
    </message>
    <message id="library.open_chart_folder_failed">
        <source>Could not open the chart folder.</source>
        <translation>无法打开谱面文件夹。</translation>
    </message>
    <message id="library.open_chart_folder_failed_at">
        <source>Could not open the chart folder: %1</source>
        <translation>无法打开谱面文件夹：%1</translation>
    </message>
    <message id="library.refresh">
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message id="library.result_count">
        <source>%1 / %2 songs</source>
        <translation>%1 / %2 首</translation>
    </message>
    <message id="library.scanning">
        <source>Scanning chart library…</source>
        <translation>正在扫描谱面库…</translation>
    </message>
    <message id="library.search">
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message id="library.title">
        <source>Chart library</source>
        <translation>谱面库</translation>
    </message>
    <message id="media_tools.1_is_empty">
        <source>%1 is empty (0 bytes); nothing was changed.</source>
        <translation>%1 是空文件（0 字节）；未作任何更改。</translation>
    </message>
    <message id="media_tools.1_was_not_found_next">
        <source>%1 was not found next to the current chart.</source>
        <translation>当前谱面旁边没有找到 %1。</translation>
    </message>
    <message id="media_tools.align_pv_to_audio">
        <source>Auto-align Video to Track Audio</source>
        <translation>视频自动对齐音轨</translation>
    </message>
    <message id="media_tools.analyzing_audio_alignment">
        <source>Analyzing audio alignment...</source>
        <translation>正在分析音频对齐...</translation>
    </message>
    <message id="media_tools.audio_processing_track">
        <source>Audio Processing</source>
        <translation>音频处理</translation>
    </message>
    <message id="media_tools.background_mp4_video">
        <source>background .mp4 video</source>
        <translation>背景 .mp4 视频</translation>
    </message>
    <message id="media_tools.backup_not_found">
        <source>Backup file was not found: %1</source>
        <translation>未找到备份文件：%1</translation>
    </message>
    <message id="media_tools.backup_restored">
        <source>Backup restored.</source>
        <translation>已恢复备份。</translation>
    </message>
    <message id="media_tools.batch_compress">
        <source>Batch Compress Videos</source>
        <translation>批量压缩视频</translation>
    </message>
    <message id="media_tools.batch_pv_added_1_total_2">
        <source>Added %1 folder(s); %2 folder(s) in the list.</source>
        <translation>已添加 %1 个文件夹；列表中共有 %2 个文件夹。</translation>
    </message>
    <message id="media_tools.batch_pv_already_small">
        <source>Already under 20 MB; not compressed</source>
        <translation>已小于 20 MB，未压缩</translation>
    </message>
    <message id="media_tools.batch_pv_backup_failed">
        <source>Could not create or replace the video backup.</source>
        <translation>无法创建或替换视频备份。</translation>
    </message>
    <message id="media_tools.batch_pv_canceled">
        <source>Batch compression canceled.</source>
        <translation>已取消批量压缩。</translation>
    </message>
    <message id="media_tools.batch_pv_choose_folder">
        <source>Choose a Folder to Scan for Videos</source>
        <translation>选择要扫描视频的文件夹</translation>
    </message>
    <message id="media_tools.batch_pv_clear_queue">
        <source>Clear Queue</source>
        <translation>清空队列</translation>
    </message>
    <message id="media_tools.batch_pv_complete_1_2">
        <source>Batch compression complete: %1 succeeded, %2 failed.</source>
        <translation>批量压缩完成：成功 %1 个，失败 %2 个。</translation>
    </message>
    <message id="media_tools.batch_pv_compressing">
        <source>Compressing...</source>
        <translation>正在压缩...</translation>
    </message>
    <message id="media_tools.batch_pv_compressing_1">
        <source>Compressing: %1</source>
        <translation>正在压缩：%1</translation>
    </message>
    <message id="media_tools.batch_pv_done_1">
        <source>Compression succeeded (%1)</source>
        <translation>压缩成功（%1）</translation>
    </message>
    <message id="media_tools.batch_pv_duration_failed">
        <source>Could not read the video duration.</source>
        <translation>无法读取视频时长。</translation>
    </message>
    <message id="media_tools.batch_pv_empty">
        <source>The video compression list is empty.</source>
        <translation>视频压缩列表为空。</translation>
    </message>
    <message id="media_tools.batch_pv_failed_1">
        <source>Compression failed: %1</source>
        <translation>压缩失败：%1</translation>
    </message>
    <message id="media_tools.batch_pv_ffmpeg_failed_1">
        <source>FFmpeg failed: %1</source>
        <translation>FFmpeg 失败：%1</translation>
    </message>
    <message id="media_tools.batch_pv_ffmpeg_missing">
        <source>FFmpeg was not found.</source>
        <translation>未找到 FFmpeg。</translation>
    </message>
    <message id="media_tools.batch_pv_invalid_file">
        <source>Invalid or empty video file</source>
        <translation>视频文件无效或为空</translation>
    </message>
    <message id="media_tools.batch_pv_no_video">
        <source>No video</source>
        <translation>没有视频</translation>
    </message>
    <message id="media_tools.batch_pv_output_invalid">
        <source>Output was not smaller than the original and under 20 MB.</source>
        <translation>输出未能比原文件小且低于 20 MB。</translation>
    </message>
    <message id="media_tools.batch_pv_queue_total_1">
        <source>%1 folder(s) in the compression list.</source>
        <translation>压缩列表中有 %1 个文件夹。</translation>
    </message>
    <message id="media_tools.batch_pv_replace_failed_1">
        <source>Compressed, but replacement failed; output kept at %1</source>
        <translation>已压缩，但替换失败；输出保留在 %1</translation>
    </message>
    <message id="media_tools.batch_pv_title">
        <source>Batch Compress Videos</source>
        <translation>批量压缩视频</translation>
    </message>
    <message id="media_tools.batch_pv_video_empty">
        <source>%1 is empty (0 bytes); not compressed</source>
        <translation>%1 是空文件（0 字节），未压缩</translation>
    </message>
    <message id="media_tools.beats">
        <source>Beats</source>
        <translation>拍数</translation>
    </message>
    <message id="media_tools.black_screen">
        <source>black screen</source>
        <translation>黑屏</translation>
    </message>
    <message id="media_tools.canceled">
        <source>Canceled.</source>
        <translation>已取消。</translation>
    </message>
    <message id="media_tools.compress_1_under_20_mib">
        <source>Compress %1 under 20 MB, remove its audio track, and back up the current file as %2?</source>
        <translation>将 %1 压缩到 20 MB 以下并移除其音轨，同时把当前文件备份为 %2？</translation>
    </message>
    <message id="media_tools.compress_video">
        <source>Compress Video</source>
        <translation>压缩视频</translation>
    </message>
    <message id="media_tools.compressed_1_under_20_mib_2">
        <source>Compressed %1 under 20 MB with its audio track removed (original backed up as %2).</source>
        <translation>已将 %1 压缩到 20 MB 以下并移除了音轨（原文件已备份为 %2）。</translation>
    </message>
    <message id="media_tools.compressed_but_replace_failed">
        <source>Compression finished, but the original file could not be replaced because it is still in use. The compressed video was saved as:
%1
The original file was left unchanged. Close whatever is using it and replace it by hand, or run this again.</source>
        <translation>压缩已完成，但原文件仍在使用中，无法替换。压缩后的视频已保存为：
%1
原文件未被更改。请关闭正在使用它的程序后手动替换，或再次运行。</translation>
    </message>
    <message id="media_tools.compressed_size_exceeded">
        <source>Compressed video is still larger than 20 MB.</source>
        <translation>压缩后的视频仍大于 20 MB。</translation>
    </message>
    <message id="media_tools.compressed_size_not_reduced">
        <source>Compressed video was not smaller than the original file.</source>
        <translation>压缩后的视频没有比原文件更小。</translation>
    </message>
    <message id="media_tools.compressing_video">
        <source>Compressing video...</source>
        <translation>正在压缩视频...</translation>
    </message>
    <message id="media_tools.convert_track_mp3_to_44100">
        <source>Convert track.mp3 to 44100 Hz and back up the current file as %1?</source>
        <translation>将 track.mp3 转换为 44100 Hz，并把当前文件备份为 %1？</translation>
    </message>
    <message id="media_tools.converted_track_mp3_to_44100_2">
        <source>Converted track.mp3 to 44100 Hz (original backed up as %1).</source>
        <translation>已将 track.mp3 转换为 44100 Hz（原文件已备份为 %1）。</translation>
    </message>
    <message id="media_tools.duration_invalid">
        <source>Invalid media duration.</source>
        <translation>媒体时长无效。</translation>
    </message>
    <message id="media_tools.duration_probe_timeout">
        <source>Timed out while probing media duration.</source>
        <translation>探测媒体时长超时。</translation>
    </message>
    <message id="media_tools.duration_read_failed">
        <source>Failed to read media duration.</source>
        <translation>无法读取媒体时长。</translation>
    </message>
    <message id="media_tools.failed_to_restore_backup_to">
        <source>Failed to restore backup to: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</source>
        <translation>无法将备份恢复到：%1

该文件可能被预览、媒体播放器、文件管理器的预览或其他程序打开。</translation>
    </message>
    <message id="media_tools.failed_to_stage_original_file">
        <source>Failed to stage original file for replacement: %1

The file may still be open in preview, a media player, a file manager's preview, or another program. Stop preview and close programs using it, then try again.</source>
        <translation>无法为替换暂存原始文件：%1

该文件可能仍被预览、媒体播放器、文件管理器的预览或其他程序打开。请停止预览并关闭正在使用它的程序，然后重试。</translation>
    </message>
    <message id="media_tools.failed_to_write_file_1">
        <source>Failed to write file: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</source>
        <translation>无法写入文件：%1

该文件可能被预览、媒体播放器、文件管理器的预览或其他程序打开。</translation>
    </message>
    <message id="media_tools.ffmpeg_exit_error">
        <source>ffmpeg exited with code %1.</source>
        <translation>ffmpeg 以代码 %1 退出。</translation>
    </message>
    <message id="media_tools.ffmpeg_stopped_responding">
        <source>ffmpeg stopped responding: it did no work for %1 seconds and was stopped.</source>
        <translation>ffmpeg 已停止响应：它在 %1 秒内没有任何进展，已被终止。</translation>
    </message>
    <message id="media_tools.ffmpeg_was_not_found_place">
        <source>ffmpeg was not found. Place ffmpeg next to the app or set VORLANE_FFMPEG_PATH.</source>
        <translation>未找到 ffmpeg。请将 ffmpeg 放在应用旁边，或设置 VORLANE_FFMPEG_PATH。</translation>
    </message>
    <message id="media_tools.geometry_probe_timeout">
        <source>Timed out while probing video dimensions.</source>
        <translation>读取视频尺寸超时。</translation>
    </message>
    <message id="media_tools.lock_diagnosis">
        <source>

[Lock diagnosis] %1</source>
        <translation>

[锁定诊断] %1</translation>
    </message>
    <message id="media_tools.lock_holder_none">
        <source>(no holding process)</source>
        <translation>(没有占用的进程)</translation>
    </message>
    <message id="media_tools.lock_holder_this_process">
        <source>, this process</source>
        <translation>，本进程</translation>
    </message>
    <message id="media_tools.lock_query_failed">
        <source>(process list unavailable, error %1)</source>
        <translation>(无法获取进程列表，错误 %1)</translation>
    </message>
    <message id="media_tools.lock_register_failed">
        <source>(RmRegisterResources failed)</source>
        <translation>(RmRegisterResources 失败)</translation>
    </message>
    <message id="media_tools.lock_session_failed">
        <source>(RmStartSession failed)</source>
        <translation>(RmStartSession 失败)</translation>
    </message>
    <message id="media_tools.media_path_not_absolute">
        <source>The media path is not absolute.</source>
        <translation>媒体路径不是绝对路径。</translation>
    </message>
    <message id="media_tools.no_background_mp4_video_was">
        <source>No background .mp4 video was found next to the current chart.</source>
        <translation>当前谱面旁边没有找到背景 .mp4 视频。</translation>
    </message>
    <message id="media_tools.open_or_save_a_chart">
        <source>Open or save a chart file first.</source>
        <translation>请先打开或保存谱面文件。</translation>
    </message>
    <message id="media_tools.pass_log_directory_failed">
        <source>Could not create the two-pass log directory.</source>
        <translation>无法创建两遍编码的日志文件夹。</translation>
    </message>
    <message id="media_tools.prepend_blank">
        <source>Prepend Blank</source>
        <translation>在开头添加空白</translation>
    </message>
    <message id="media_tools.prepend_pv_black_screen">
        <source>Add Intro Black Screen</source>
        <translation>添加片头黑屏</translation>
    </message>
    <message id="media_tools.prepend_pv_geometry_mismatch">
        <source>PV dimensions or duration failed validation after prepending black frames.</source>
        <translation>添加黑屏后，PV 的尺寸或时长未通过校验。</translation>
    </message>
    <message id="media_tools.prepend_pv_size_limit_failed">
        <source>The prepended PV exceeds its size budget or the 20 MB limit.</source>
        <translation>添加黑屏后的 PV 超出了大小预算或 20 MB 上限。</translation>
    </message>
    <message id="media_tools.prepend_track_silence">
        <source>Prepend Track Silence</source>
        <translation>在音轨开头添加静音</translation>
    </message>
    <message id="media_tools.prepended_2_s_of_3">
        <source>Prepended %2 s of %3 to %1 (original backed up as %4).</source>
        <translation>已在 %1 开头添加 %2 秒的%3（原文件已备份为 %4）。</translation>
    </message>
    <message id="media_tools.processing_1">
        <source>Processing %1...</source>
        <translation>正在处理 %1...</translation>
    </message>
    <message id="media_tools.processing_audio">
        <source>Processing audio...</source>
        <translation>正在处理音频...</translation>
    </message>
    <message id="media_tools.progress_unavailable">
        <source>progress surface unavailable</source>
        <translation>进度显示不可用</translation>
    </message>
    <message id="media_tools.pv_compress">
        <source>Compress Current Video</source>
        <translation>压缩当前视频</translation>
    </message>
    <message id="media_tools.pv_geometry_probe_failed">
        <source>Failed to read PV dimensions.</source>
        <translation>无法读取 PV 尺寸。</translation>
    </message>
    <message id="media_tools.recovery_files_1">
        <source>Files preserved for recovery: %1</source>
        <translation>为恢复保留的文件：%1</translation>
    </message>
    <message id="media_tools.replace_failed">
        <source>Failed to replace file: %1</source>
        <translation>无法替换文件：%1</translation>
    </message>
    <message id="media_tools.sample_rate">
        <source>Sample Rate</source>
        <translation>采样率</translation>
    </message>
    <message id="media_tools.sample_rate_conversion">
        <source>Sample Rate Conversion</source>
        <translation>采样率转换</translation>
    </message>
    <message id="media_tools.sample_rate_conversion_canceled">
        <source>Sample-rate conversion canceled.</source>
        <translation>已取消采样率转换。</translation>
    </message>
    <message id="media_tools.silence">
        <source>silence</source>
        <translation>静音</translation>
    </message>
    <message id="media_tools.the_current_video_is_already">
        <source>The current video is already under 20 MB; compression is not needed.</source>
        <translation>当前视频已小于 20 MB，无需压缩。</translation>
    </message>
    <message id="media_tools.the_current_video_is_already_2">
        <source>The current video is already under 20 MB (%1); compression is not needed.</source>
        <translation>当前视频已小于 20 MB（%1），无需压缩。</translation>
    </message>
    <message id="media_tools.track_mp3_processing_canceled">
        <source>track.mp3 processing canceled.</source>
        <translation>已取消 track.mp3 的处理。</translation>
    </message>
    <message id="media_tools.track_mp3_was_not_found">
        <source>track.mp3 was not found next to the current chart.</source>
        <translation>当前谱面旁边没有找到 track.mp3。</translation>
    </message>
    <message id="media_tools.video_aligned_to_track_1_2">
        <source>Aligned %1 to track.mp3 with offset %2 s (original backed up as %3).</source>
        <translation>已按 %2 秒的偏移将 %1 与 track.mp3 对齐（原文件已备份为 %3）。</translation>
    </message>
    <message id="media_tools.video_alignment_already_aligned">
        <source>The PV audio is already aligned with track.mp3 (offset %1 s); no changes were made.</source>
        <translation>PV 音频已与 track.mp3 对齐（偏移 %1 秒）；未做任何更改。</translation>
    </message>
    <message id="media_tools.video_alignment_cancelled">
        <source>Audio alignment canceled.</source>
        <translation>已取消音频对齐。</translation>
    </message>
    <message id="media_tools.video_alignment_offset_failed">
        <source>Could not find a reliable offset between track.mp3 and the PV audio.</source>
        <translation>无法在 track.mp3 与 PV 音频之间找到可靠的偏移。</translation>
    </message>
    <message id="media_tools.video_audio_missing">
        <source>The background video has no audio stream and cannot be automatically aligned; no files were changed.</source>
        <translation>背景视频没有音轨，无法自动对齐；未更改任何文件。</translation>
    </message>
    <message id="media_tools.video_compression_canceled">
        <source>Video compression canceled.</source>
        <translation>已取消视频压缩。</translation>
    </message>
    <message id="media_tools.video_is_empty_1">
        <source>%1 is empty (0 bytes), so there is nothing to compress. Put the chart's video in its place first.</source>
        <translation>%1 是空文件（0 字节），没有可压缩的内容。请先放入谱面的视频。</translation>
    </message>
    <message id="media_tools.video_processing_canceled">
        <source>Video processing canceled.</source>
        <translation>已取消视频处理。</translation>
    </message>
    <message id="media_tools.video_processing_pv">
        <source>Video Processing</source>
        <translation>视频处理</translation>
    </message>
    <message id="media_tools.volume_balance">
        <source>Volume Balance</source>
        <translation>音量平衡</translation>
    </message>
    <message id="media_tools.volume_balance_analyze_failed">
        <source>Could not measure the audio loudness.</source>
        <translation>无法测量音频响度。</translation>
    </message>
    <message id="media_tools.volume_balance_confirm">
        <source>Replace %1 with the processed audio?</source>
        <translation>用处理后的音频替换 %1？</translation>
    </message>
    <message id="media_tools.volume_balance_disk_full">
        <source>The disk is full, so the balanced audio could not be saved. %1 was not changed.</source>
        <translation>磁盘已满，无法保存调整后的音频。%1 未被改动。</translation>
    </message>
    <message id="media_tools.volume_balance_missing_track">
        <source>No chart audio found.</source>
        <translation>未找到谱面音频。</translation>
    </message>
    <message id="media_tools.volume_balance_saved">
        <source>Processing complete.</source>
        <translation>处理完成。</translation>
    </message>
    <message id="media_tools.volume_balance_track_changed">
        <source>The audio file changed during processing.</source>
        <translation>处理期间音频文件已被更改。</translation>
    </message>
    <message id="media_tools.volume_balance_unchanged">
        <source>No adjustment needed.</source>
        <translation>无需调整。</translation>
    </message>
    <message id="menu.clear_elements">
        <source>Clear Elements</source>
        <translation>清除元素</translation>
    </message>
    <message id="menu.didade_n">
        <source>Network(&amp;N)</source>
        <translation>网络(&amp;N)</translation>
    </message>
    <message id="menu.extras">
        <source>Extras(&amp;A)</source>
        <translation>附加(&amp;A)</translation>
    </message>
    <message id="menu.file">
        <source>File(&amp;F)</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message id="menu.preview_rendering_mode">
        <source>Rendering Mode</source>
        <translation>渲染模式</translation>
    </message>
    <message id="menu.reset_tap_notes">
        <source>Reset Tap Notes</source>
        <translation>重置为 Tap</translation>
    </message>
    <message id="menu.tools">
        <source>Tools(&amp;T)</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message id="menu.transform">
        <source>Modify(&amp;M)</source>
        <translation>修改(&amp;M)</translation>
    </message>
    <message id="metadata.audio_tags_loaded">
        <source>Read audio metadata.</source>
        <translation>已读取音频元数据。</translation>
    </message>
    <message id="metadata.delete">
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message id="metadata.edit_e">
        <source>Edit(&amp;E)</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message id="metadata.extra_field_format">
        <source>Expected an extra field in the form &amp;key=value.</source>
        <translation>附加字段应为 &amp;key=value 格式。</translation>
    </message>
    <message id="metadata.field.artist">
        <source>artist</source>
        <translation>艺术家</translation>
    </message>
    <message id="metadata.field.background_video">
        <source>PV</source>
        <translation>PV</translation>
    </message>
    <message id="metadata.field.cover">
        <source>Cover</source>
        <translation>封面</translation>
    </message>
    <message id="metadata.field.des">
        <source>des</source>
        <translation>谱师</translation>
    </message>
    <message id="metadata.field.first">
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message id="metadata.field.title">
        <source>title</source>
        <translation>标题</translation>
    </message>
    <message id="metadata.find">
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message id="metadata.import">
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message id="metadata.load_audio_info">
        <source>Load audio info</source>
        <translation>读取音频信息</translation>
    </message>
    <message id="metadata.needs_attention">
        <source>Attention required: %1.</source>
        <translation>需要注意：%1。</translation>
    </message>
    <message id="metadata.no_difficulty_card">
        <source>Add a difficulty to preview its card.</source>
        <translation>添加难度后即可预览其卡片。</translation>
    </message>
    <message id="metadata.no_pv">
        <source>No PV</source>
        <translation>无 PV</translation>
    </message>
    <message id="metadata.preview_p">
        <source>Preview(&amp;P)</source>
        <translation>预览(&amp;P)</translation>
    </message>
    <message id="metadata.remove">
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message id="metadata.replace">
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message id="metadata.replace_all">
        <source>Replace All</source>
        <translation>全部替换</translation>
    </message>
    <message id="net.background_download_thread_started">
        <source>Background download thread started.</source>
        <translation>后台下载线程已启动。</translation>
    </message>
    <message id="net.chart_complete_1_2">
        <source>Chart complete: %1 -&gt; %2</source>
        <translation>谱面完成：%1 -&gt; %2</translation>
    </message>
    <message id="net.chart_speed_summary_1_total">
        <source>Chart speed summary: %1 total=%2 bytes network=%3ms avg=%4 slowest=%5/%6ms</source>
        <translation>谱面速度汇总：%1 total=%2 bytes network=%3ms avg=%4 slowest=%5/%6ms</translation>
    </message>
    <message id="net.could_not_create_chart_folder">
        <source>Could not create chart folder.</source>
        <translation>无法创建谱面文件夹。</translation>
    </message>
    <message id="net.designer">
        <source>Designer</source>
        <translation>谱师</translation>
    </message>
    <message id="net.done_folder">
        <source>Done (folder)</source>
        <translation>完成（文件夹）</translation>
    </message>
    <message id="net.done_folder_zip">
        <source>Done (folder + ZIP)</source>
        <translation>完成（文件夹 + ZIP）</translation>
    </message>
    <message id="net.download_canceled">
        <source>Download canceled</source>
        <translation>下载已取消</translation>
    </message>
    <message id="net.download_complete_1_succeeded_2">
        <source>Download complete: %1 succeeded, %2 failed</source>
        <translation>下载完成：成功 %1 个，失败 %2 个</translation>
    </message>
    <message id="net.download_pv">
        <source>Download PV</source>
        <translation>下载 PV</translation>
    </message>
    <message id="net.download_resource_chart_1_resource">
        <source>Download resource: chart=%1 resource=%2 attempt=%3</source>
        <translation>下载资源：chart=%1 resource=%2 attempt=%3</translation>
    </message>
    <message id="net.downloading">
        <source>Downloading...</source>
        <translation>正在下载...</translation>
    </message>
    <message id="net.downloading_1">
        <source>Downloading: %1</source>
        <translation>正在下载：%1</translation>
    </message>
    <message id="net.downloading_1_2">
        <source>Downloading: %1</source>
        <translation>正在下载：%1</translation>
    </message>
    <message id="net.error.auth_invalid_token">
        <source>The request was not authorised. Restart Vorlane, then try again.</source>
        <translation>请求未获授权。请重新启动 Vorlane 后重试。</translation>
    </message>
    <message id="net.error.capability_unavailable">
        <source>The chart-sharing service is not available in this session. Restart Vorlane, then try again.</source>
        <translation>本次会话中无法使用谱面共享服务。请重新启动 Vorlane 后重试。</translation>
    </message>
    <message id="net.error.credential_store_unavailable">
        <source>Your password could not be stored on this computer; enter it again next time.</source>
        <translation>无法在此电脑上保存密码；下次请重新输入。</translation>
    </message>
    <message id="net.error.diagnostic_unavailable">
        <source>The upload log could not be written, so the upload stopped. Check that the log folder can be written to, then try again.</source>
        <translation>无法写入上传日志，上传已停止。请检查日志文件夹是否可写后重试。</translation>
    </message>
    <message id="net.error.document_stale">
        <source>The open chart changed meanwhile. Open the preview again.</source>
        <translation>期间打开的谱面已更改。请重新打开预览。</translation>
    </message>
    <message id="net.error.download_too_large">
        <source>The chart-sharing service sent a file larger than Vorlane accepts (16 MiB for maidata.txt, 4 GiB for media), so the download stopped and nothing was kept.</source>
        <translation>谱面共享服务发送的文件超过了 Vorlane 可接受的大小（maidata.txt 为 16 MiB，媒体文件为 4 GiB），下载已停止，未保存任何内容。</translation>
    </message>
    <message id="net.error.file_changed">
        <source>A file of the chart folder changed while it was being read. Add the folder to the queue again, then upload.</source>
        <translation>读取过程中谱面文件夹中的文件发生了变化。请重新将该文件夹加入队列后上传。</translation>
    </message>
    <message id="net.error.file_conflict">
        <source>A file of that name is already in the output folder. Choose another output folder, or move the file away.</source>
        <translation>输出文件夹中已有同名文件。请选择其他输出文件夹，或移走该文件。</translation>
    </message>
    <message id="net.error.file_denied">
        <source>A file could not be opened because access was denied. Check the folder's permissions, then try again.</source>
        <translation>访问被拒绝，无法打开文件。请检查文件夹权限后重试。</translation>
    </message>
    <message id="net.error.file_missing">
        <source>A file the chart folder needs (maidata.txt, track.mp3 or a background image) is missing.</source>
        <translation>谱面文件夹缺少必需的文件（maidata.txt、track.mp3 或背景图片）。</translation>
    </message>
    <message id="net.error.file_read_failed">
        <source>A file could not be read. Check that it is still there, then try again.</source>
        <translation>无法读取文件。请确认文件仍然存在后重试。</translation>
    </message>
    <message id="net.error.file_unreadable">
        <source>A file of the chart folder cannot be read. Check its permissions, then try again.</source>
        <translation>无法读取谱面文件夹中的文件。请检查其权限后重试。</translation>
    </message>
    <message id="net.error.file_write_failed">
        <source>A file could not be written. Check that the output folder exists, has free space and can be written to.</source>
        <translation>无法写入文件。请检查输出文件夹是否存在、有无可用空间以及是否可写。</translation>
    </message>
    <message id="net.error.idempotency_conflict">
        <source>This request was already sent. Wait for it to finish, then try again.</source>
        <translation>此请求已发送。请等待其完成后重试。</translation>
    </message>
    <message id="net.error.internal_contract_violation">
        <source>Something went wrong inside Vorlane. Try again; if it keeps happening, restart Vorlane.</source>
        <translation>Vorlane 内部出现问题。请重试；若问题持续，请重新启动 Vorlane。</translation>
    </message>
    <message id="net.error.job_cancelled">
        <source>The task was canceled.</source>
        <translation>任务已取消。</translation>
    </message>
    <message id="net.error.job_cursor_expired">
        <source>The progress of this task is no longer available. Start it again.</source>
        <translation>此任务的进度已不可用。请重新开始。</translation>
    </message>
    <message id="net.error.job_invalid_state">
        <source>This task has already finished or is still running. Wait for it to end, then try again.</source>
        <translation>此任务已结束或仍在运行。请等待其结束后重试。</translation>
    </message>
    <message id="net.error.permission_denied">
        <source>This was not allowed: the item belongs to another task or lies outside the chosen folder. Start it again from this page.</source>
        <translation>不允许此操作：该项属于其他任务或位于所选文件夹之外。请在此页面重新开始。</translation>
    </message>
    <message id="net.error.query_expired">
        <source>These results have expired. Search again.</source>
        <translation>这些结果已过期。请重新搜索。</translation>
    </message>
    <message id="net.error.request_invalid">
        <source>The request was incomplete or not valid. Check what you entered, then try again.</source>
        <translation>请求不完整或无效。请检查输入内容后重试。</translation>
    </message>
    <message id="net.error.request_too_large">
        <source>Too many charts at once. Choose fewer charts or folders, then try again.</source>
        <translation>一次处理的谱面过多。请减少谱面或文件夹后重试。</translation>
    </message>
    <message id="net.error.resource_incomplete">
        <source>Some of the chart's files could not be downloaded completely. Download the chart again.</source>
        <translation>谱面的部分文件未能完整下载。请重新下载该谱面。</translation>
    </message>
    <message id="net.error.search_incomplete">
        <source>The chart-sharing service's answer to the search was not of the length it announced, so it was not used. Try again later.</source>
        <translation>谱面共享服务对搜索的应答长度与其声明的不符，因此未予采用。请稍后重试。</translation>
    </message>
    <message id="net.error.search_too_large">
        <source>The chart-sharing service sent a larger answer than Vorlane accepts (16 MiB), so the search stopped. Narrow the search, then try again.</source>
        <translation>谱面共享服务返回的内容超过了 Vorlane 可接受的大小（16 MiB），搜索已停止。请缩小搜索范围后重试。</translation>
    </message>
    <message id="net.error.sign_in_too_large">
        <source>The chart-sharing service sent a larger answer to the sign-in than Vorlane accepts (16 MiB), so you are not signed in. Try again later.</source>
        <translation>谱面共享服务对登录的响应超过了 Vorlane 可接受的大小（16 MiB），因此未能登录。请稍后重试。</translation>
    </message>
    <message id="net.error.unknown_1">
        <source>The chart-sharing service reported a problem (%1). Try again later.</source>
        <translation>谱面共享服务报告了一个问题（%1）。请稍后重试。</translation>
    </message>
    <message id="net.error.upload_outcome_unknown">
        <source>The upload was sent, but the service did not confirm it. Check on the chart-sharing site whether the chart arrived before you upload it again.</source>
        <translation>上传已发送，但服务未确认。再次上传前，请先在谱面共享网站上确认谱面是否已到达。</translation>
    </message>
    <message id="net.error.upstream_auth_required">
        <source>The chart-sharing service did not accept the sign-in, or it has expired. Check your user name and password, then sign in again.</source>
        <translation>谱面共享服务未接受登录，或登录已过期。请检查用户名和密码后重新登录。</translation>
    </message>
    <message id="net.error.upstream_blocked">
        <source>The chart-sharing service is refusing requests from this connection for now. Wait a while, then try again.</source>
        <translation>谱面共享服务目前拒绝来自此连接的请求。请稍候再试。</translation>
    </message>
    <message id="net.error.too_many_redirects">
        <source>The chart-sharing service redirected too many times. Try again later.</source>
        <translation>谱面共享服务重定向次数过多。请稍后重试。</translation>
    </message>
    <message id="net.error.upstream_http_error">
        <source>The chart-sharing service answered with an error. Try again later.</source>
        <translation>谱面共享服务返回了错误。请稍后重试。</translation>
    </message>
    <message id="net.error.upstream_invalid_payload">
        <source>The chart-sharing service sent an answer this version of Vorlane cannot read. Try again later, or update Vorlane.</source>
        <translation>此版本的 Vorlane 无法读取谱面共享服务的响应。请稍后重试，或更新 Vorlane。</translation>
    </message>
    <message id="net.error.upstream_network">
        <source>Could not reach the chart-sharing service. Check your network connection, then try again.</source>
        <translation>无法连接谱面共享服务。请检查网络连接后重试。</translation>
    </message>
    <message id="net.error.upstream_payload_too_large">
        <source>The chart is too large for the chart-sharing service. Make its files smaller (for example compress the video), then try again.</source>
        <translation>谱面对谱面共享服务来说过大。请缩小文件（例如压缩视频）后重试。</translation>
    </message>
    <message id="net.error.upstream_rate_limited">
        <source>The chart-sharing service asked to slow down. Wait a minute, then try again.</source>
        <translation>谱面共享服务要求放慢请求速度。请等待一分钟后重试。</translation>
    </message>
    <message id="net.error.upstream_timeout">
        <source>The chart-sharing service did not answer in time. Check your network connection, then try again.</source>
        <translation>谱面共享服务未能及时响应。请检查网络连接后重试。</translation>
    </message>
    <message id="net.error.upstream_unreadable_length">
        <source>The chart-sharing service sent an answer whose length could not be read, so it was not used and nothing of it was kept. Try again later.</source>
        <translation>无法读取谱面共享服务响应的长度，因此未使用该响应，也未保存任何内容。请稍后重试。</translation>
    </message>
    <message id="net.error.upstream_validation">
        <source>The chart-sharing service refused the chart's files. Check maidata.txt, the track and the background image, then try again.</source>
        <translation>谱面共享服务拒绝了谱面文件。请检查 maidata.txt、音频和背景图片后重试。</translation>
    </message>
    <message id="net.failed_1">
        <source>Failed: %1</source>
        <translation>失败：%1</translation>
    </message>
    <message id="net.not_selected">
        <source>Not selected</source>
        <translation>未选择</translation>
    </message>
    <message id="net.online_preview">
        <source>Online preview</source>
        <translation>在线预览</translation>
    </message>
    <message id="net.online_preview_loading">
        <source>Preparing preview…</source>
        <translation>正在准备预览…</translation>
    </message>
    <message id="net.online_preview_opened">
        <source>Preview opened</source>
        <translation>预览已打开</translation>
    </message>
    <message id="net.output_directory">
        <source>Output directory</source>
        <translation>输出文件夹</translation>
    </message>
    <message id="net.package_failed_1">
        <source>Package failed: %1</source>
        <translation>打包失败：%1</translation>
    </message>
    <message id="net.packaging_zip">
        <source>Packaging ZIP...</source>
        <translation>正在打包 ZIP...</translation>
    </message>
    <message id="net.paused">
        <source>Paused</source>
        <translation>已暂停</translation>
    </message>
    <message id="net.pending_download">
        <source>Pending download</source>
        <translation>等待下载</translation>
    </message>
    <message id="net.preparing_download">
        <source>Preparing download…</source>
        <translation>正在准备下载…</translation>
    </message>
    <message id="net.queue_canceled_1_succeeded_2">
        <source>Queue canceled: %1 succeeded, %2 failed.</source>
        <translation>队列已取消：成功 %1，失败 %2。</translation>
    </message>
    <message id="net.queue_complete_1_succeeded_2">
        <source>Queue complete: %1 succeeded, %2 failed, network total %3 bytes, average %4.</source>
        <translation>队列完成：成功 %1，失败 %2，网络共 %3 字节，平均 %4。</translation>
    </message>
    <message id="net.queue_paused_net_cloudflare_blocked_2">
        <source>Queue paused: Net/Cloudflare blocked a request.</source>
        <translation>队列已暂停：Net/Cloudflare 拦截了请求。</translation>
    </message>
    <message id="net.resource_download_failed">
        <source>Resource download failed.</source>
        <translation>资源下载失败。</translation>
    </message>
    <message id="net.resource_result_1_http_2">
        <source>Resource result: %1 HTTP=%2 bytes=%3 elapsed=%4ms speed=%5</source>
        <translation>资源结果：%1 HTTP=%2 bytes=%3 elapsed=%4ms speed=%5</translation>
    </message>
    <message id="net.retrying_1">
        <source>Retrying: %1</source>
        <translation>正在重试：%1</translation>
    </message>
    <message id="net.saving_download">
        <source>Saving downloaded files…</source>
        <translation>正在保存已下载的文件…</translation>
    </message>
    <message id="net.select">
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message id="net.select_all">
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message id="net.sort_status_ascending">
        <source>Status: ascending</source>
        <translation>状态：升序</translation>
    </message>
    <message id="net.sort_status_descending">
        <source>Status: descending</source>
        <translation>状态：降序</translation>
    </message>
    <message id="net.start_chart_1_2">
        <source>Start chart: %1 [%2]</source>
        <translation>开始谱面：%1 [%2]</translation>
    </message>
    <message id="net.title">
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message id="net.ui.add">
        <source>Add to queue</source>
        <translation>添加到队列</translation>
    </message>
    <message id="net.ui.artist">
        <source>Artist</source>
        <translation>艺术家</translation>
    </message>
    <message id="net.ui.browse">
        <source>Browse…</source>
        <translation>浏览…</translation>
    </message>
    <message id="net.ui.cancel_task">
        <source>Cancel task</source>
        <translation>取消任务</translation>
    </message>
    <message id="net.ui.cancelled">
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message id="net.ui.chart_folder">
        <source>Chart folder</source>
        <translation>谱面文件夹</translation>
    </message>
    <message id="net.ui.chart_root">
        <source>Chart root directory</source>
        <translation>谱面根目录</translation>
    </message>
    <message id="net.ui.choose_date">
        <source>Choose date</source>
        <translation>选择日期</translation>
    </message>
    <message id="net.ui.choose_root">
        <source>Choose an existing chart root folder first: type its path or use the folder button.</source>
        <translation>请先选择一个已存在的谱面根文件夹：输入其路径或使用文件夹按钮。</translation>
    </message>
    <message id="net.ui.clear_queue">
        <source>Clear queue</source>
        <translation>清空队列</translation>
    </message>
    <message id="net.ui.clear_search">
        <source>Clear search</source>
        <translation>清除搜索</translation>
    </message>
    <message id="net.ui.clear_selection">
        <source>Clear selection</source>
        <translation>清除选择</translation>
    </message>
    <message id="net.ui.connection_normal">
        <source>Connection normal</source>
        <translation>连接正常</translation>
    </message>
    <message id="net.ui.connection_slow">
        <source>Connection slow</source>
        <translation>连接较慢</translation>
    </message>
    <message id="net.ui.create_zip">
        <source>Also create ZIP</source>
        <translation>同时创建 ZIP</translation>
    </message>
    <message id="net.ui.didade">
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message id="net.ui.download_folder_not_created">
        <source>The download folder %1 could not be created. Choose another folder.</source>
        <translation>无法创建下载文件夹 %1。请选择其他文件夹。</translation>
    </message>
    <message id="net.ui.download_folder_made_at_first">
        <source>This folder does not exist yet; the first download creates it.</source>
        <translation>此文件夹尚不存在，首次下载时会创建它。</translation>
    </message>
    <message id="net.ui.download_folder_unavailable">
        <source>The download folder could not be opened.</source>
        <translation>无法打开下载文件夹。</translation>
    </message>
    <message id="net.ui.download_one">
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message id="net.ui.download_page">
        <source>Chart download</source>
        <translation>谱面下载</translation>
    </message>
    <message id="net.ui.download_selection_count">
        <source>Download %1 Items</source>
        <translation>下载 %1 项</translation>
    </message>
    <message id="net.ui.enter_credentials">
        <source>Enter your user name and password, then choose Log in.</source>
        <translation>请输入用户名和密码，然后选择“登录”。</translation>
    </message>
    <message id="net.ui.error">
        <source>Net: %1</source>
        <translation>Net: %1</translation>
    </message>
    <message id="net.ui.file_progress">
        <source>Current file progress</source>
        <translation>当前文件进度</translation>
    </message>
    <message id="net.ui.files">
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message id="net.ui.force_refresh">
        <source>Refresh from server</source>
        <translation>从服务器刷新</translation>
    </message>
    <message id="net.ui.fuzzy">
        <source>Case-insensitive match</source>
        <translation>不区分大小写</translation>
    </message>
    <message id="net.ui.logged_in">
        <source>Logged in as %1</source>
        <translation>已登录为 %1</translation>
    </message>
    <message id="net.ui.logged_out">
        <source>Logged out</source>
        <translation>已退出登录</translation>
    </message>
    <message id="net.ui.login">
        <source>Log in</source>
        <translation>登录</translation>
    </message>
    <message id="net.ui.logout">
        <source>Log out</source>
        <translation>退出登录</translation>
    </message>
    <message id="net.ui.move_down">
        <source>Move down</source>
        <translation>下移</translation>
    </message>
    <message id="net.ui.move_up">
        <source>Move up</source>
        <translation>上移</translation>
    </message>
    <message id="net.ui.next_month">
        <source>Next month</source>
        <translation>下个月</translation>
    </message>
    <message id="net.ui.no_match">
        <source>No charts match this search.</source>
        <translation>没有与此搜索匹配的谱面。</translation>
    </message>
    <message id="net.ui.outcome_unknown">
        <source>Server outcome unknown</source>
        <translation>服务器结果未知</translation>
    </message>
    <message id="net.ui.password">
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message id="net.ui.pending_upload">
        <source>Pending upload</source>
        <translation>等待上传</translation>
    </message>
    <message id="net.ui.preview_column">
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message id="net.ui.previous_month">
        <source>Previous month</source>
        <translation>上个月</translation>
    </message>
    <message id="net.ui.probe">
        <source>Check connection</source>
        <translation>检查连接</translation>
    </message>
    <message id="net.ui.probing">
        <source>Checking connection…</source>
        <translation>正在检查连接…</translation>
    </message>
    <message id="net.ui.query">
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message id="net.ui.query_hint">
        <source>Search by keyword or enter a filter.</source>
        <translation>输入关键词搜索，或填写筛选条件。</translation>
    </message>
    <message id="net.ui.query_options">
        <source>Filters</source>
        <translation>筛选</translation>
    </message>
    <message id="net.ui.queue_count">
        <source>%1 charts in queue</source>
        <translation>队列中有 %1 个谱面</translation>
    </message>
    <message id="net.ui.queue_hint">
        <source>Choose a chart folder and add it to the queue.</source>
        <translation>请选择谱面文件夹并将其添加到队列。</translation>
    </message>
    <message id="net.ui.remember_account">
        <source>Remember account and password</source>
        <translation>记住账号和密码</translation>
    </message>
    <message id="net.ui.remove_selected">
        <source>Remove selected</source>
        <translation>移除所选</translation>
    </message>
    <message id="net.ui.results">
        <source>%1 results</source>
        <translation>%1 个结果</translation>
    </message>
    <message id="net.ui.resume">
        <source>Resume download</source>
        <translation>继续下载</translation>
    </message>
    <message id="net.ui.retry">
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message id="net.ui.retry_wait">
        <source>Waiting to retry</source>
        <translation>等待重试</translation>
    </message>
    <message id="net.ui.scan_added_1_2">
        <source>Added %1 chart folder(s). %2 charts in queue.</source>
        <translation>已添加 %1 个谱面文件夹。队列中共有 %2 个谱面。</translation>
    </message>
    <message id="net.ui.scan_added_skipped_1_2_3_4">
        <source>Added %1 chart folder(s) and skipped %2: %3. %4 charts in queue.</source>
        <translation>已添加 %1 个谱面文件夹，跳过 %2 个：%3。队列中共有 %4 个谱面。</translation>
    </message>
    <message id="net.ui.scanning">
        <source>Scanning chart folders…</source>
        <translation>正在扫描谱面文件夹…</translation>
    </message>
    <message id="net.ui.search_by_hash">
        <source>Chart hash</source>
        <translation>谱面哈希</translation>
    </message>
    <message id="net.ui.search_by_id">
        <source>Chart ID</source>
        <translation>谱面 ID</translation>
    </message>
    <message id="net.ui.search_failed">
        <source>The search could not be made.</source>
        <translation>无法完成搜索。</translation>
    </message>
    <message id="net.ui.search_placeholder">
        <source>Search songs, artists or chart designers…</source>
        <translation>搜索曲名、艺术家或谱面作者…</translation>
    </message>
    <message id="net.ui.search_suggestions">
        <source>Search suggestions</source>
        <translation>搜索建议</translation>
    </message>
    <message id="net.ui.searching">
        <source>Searching…</source>
        <translation>正在搜索…</translation>
    </message>
    <message id="net.ui.searching_service">
        <source>Searching the chart-sharing service…</source>
        <translation>正在搜索谱面共享服务…</translation>
    </message>
    <message id="net.ui.sign_in_first">
        <source>Sign in first: enter your user name and password, then choose Log in. The queue is uploaded after the sign-in.</source>
        <translation>请先登录：输入用户名和密码后选择“登录”。登录后将上传队列。</translation>
    </message>
    <message id="net.ui.skip_changed">
        <source>a file that changed while it was read</source>
        <translation>有在读取时发生变化的文件</translation>
    </message>
    <message id="net.ui.skip_count_1_2">
        <source>%1 with %2</source>
        <translation>%2：%1 个</translation>
    </message>
    <message id="net.ui.skip_no_chart">
        <source>no maidata.txt</source>
        <translation>没有 maidata.txt</translation>
    </message>
    <message id="net.ui.skip_no_image">
        <source>no background image (bg.jpg, bg.jpeg or bg.png)</source>
        <translation>没有背景图片（bg.jpg、bg.jpeg 或 bg.png）</translation>
    </message>
    <message id="net.ui.skip_no_track">
        <source>no track.mp3</source>
        <translation>没有 track.mp3</translation>
    </message>
    <message id="net.ui.skip_outside">
        <source>files outside the chart root (links)</source>
        <translation>有位于谱面根目录之外的文件（链接）</translation>
    </message>
    <message id="net.ui.skip_unreadable">
        <source>a file that cannot be read</source>
        <translation>有无法读取的文件</translation>
    </message>
    <message id="net.ui.skipped_1">
        <source>Skipped: %1</source>
        <translation>已跳过：%1</translation>
    </message>
    <message id="net.ui.song_title">
        <source>Song title</source>
        <translation>曲名</translation>
    </message>
    <message id="net.ui.sort">
        <source>Sort</source>
        <translation>排序</translation>
    </message>
    <message id="net.ui.sort_level_asc">
        <source>Lowest level first</source>
        <translation>等级从低到高</translation>
    </message>
    <message id="net.ui.sort_level_desc">
        <source>Highest level first</source>
        <translation>等级从高到低</translation>
    </message>
    <message id="net.ui.sort_title_asc">
        <source>Title A to Z</source>
        <translation>标题 A 到 Z</translation>
    </message>
    <message id="net.ui.sort_title_desc">
        <source>Title Z to A</source>
        <translation>标题 Z 到 A</translation>
    </message>
    <message id="net.ui.state">
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message id="net.ui.tag">
        <source>Tag</source>
        <translation>标签</translation>
    </message>
    <message id="net.ui.untested">
        <source>Not checked</source>
        <translation>未检查</translation>
    </message>
    <message id="net.ui.upload_page">
        <source>Chart upload</source>
        <translation>谱面上传</translation>
    </message>
    <message id="net.ui.upload_queue">
        <source>Upload queue</source>
        <translation>上传队列</translation>
    </message>
    <message id="net.ui.upload_summary">
        <source>Upload complete: %1 succeeded, %2 failed, %3 awaiting confirmation</source>
        <translation>上传完成：成功 %1 个，失败 %2 个，待确认 %3 个</translation>
    </message>
    <message id="net.ui.user_id">
        <source>User ID</source>
        <translation>用户 ID</translation>
    </message>
    <message id="net.ui.username">
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message id="net.ui.view_log">
        <source>View log</source>
        <translation>查看日志</translation>
    </message>
    <message id="net.upload_batch_stopped_1">
        <source>Upload batch stopped: %1</source>
        <translation>批量上传已停止：%1</translation>
    </message>
    <message id="net.upload_cloudflare_challenge">
        <source>Cloudflare challenge or access block detected</source>
        <translation>检测到 Cloudflare 验证或访问拦截</translation>
    </message>
    <message id="net.upload_could_not_open_file_1_2">
        <source>Could not open file: %1 (%2)</source>
        <translation>无法打开文件：%1（%2）</translation>
    </message>
    <message id="net.upload_detail_attempt_1">
        <source>Attempt %1</source>
        <translation>第 %1 次尝试</translation>
    </message>
    <message id="net.upload_detail_chart_1">
        <source>Chart: %1</source>
        <translation>谱面：%1</translation>
    </message>
    <message id="net.upload_detail_cloudflare_challenge">
        <source>Diagnosis: Cloudflare challenge/access block; the batch was stopped to avoid repeated blocked requests.</source>
        <translation>诊断：Cloudflare 验证或访问拦截；为避免反复发送被拦截的请求，已停止批量处理。</translation>
    </message>
    <message id="net.upload_detail_directory_1">
        <source>Directory: %1</source>
        <translation>文件夹：%1</translation>
    </message>
    <message id="net.upload_detail_http_1_2">
        <source>HTTP: %1 %2</source>
        <translation>HTTP：%1 %2</translation>
    </message>
    <message id="net.upload_detail_local_error_1">
        <source>Local file error: %1</source>
        <translation>本地文件错误：%1</translation>
    </message>
    <message id="net.upload_detail_network_1">
        <source>Network error: %1</source>
        <translation>网络错误：%1</translation>
    </message>
    <message id="net.upload_detail_payload_too_large">
        <source>Diagnosis: the server rejected an oversized upload request (HTTP 413), usually because the PV video is too large. Compress or remove the video and retry. Other charts will continue uploading.</source>
        <translation>诊断：服务器拒绝了过大的上传请求（HTTP 413），通常是 PV 视频过大。请压缩或移除视频后重试。其他谱面会继续上传。</translation>
    </message>
    <message id="net.upload_detail_rate_limited">
        <source>Diagnosis: rate limited by the server or Cloudflare.</source>
        <translation>诊断：被服务器或 Cloudflare 限速。</translation>
    </message>
    <message id="net.upload_detail_response_body">
        <source>Server response:</source>
        <translation>服务器响应：</translation>
    </message>
    <message id="net.upload_detail_stage_1">
        <source>Stage: %1</source>
        <translation>阶段：%1</translation>
    </message>
    <message id="net.upload_detail_url_1">
        <source>URL: %1</source>
        <translation>URL：%1</translation>
    </message>
    <message id="net.upload_done">
        <source>Uploaded</source>
        <translation>已上传</translation>
    </message>
    <message id="net.upload_log_saved_1">
        <source>Upload log: %1</source>
        <translation>上传日志：%1</translation>
    </message>
    <message id="net.upload_logging_in">
        <source>Signing in to Taviro Net...</source>
        <translation>正在登录 Taviro Net...</translation>
    </message>
    <message id="net.upload_login_failed_1">
        <source>Taviro Net sign-in failed: %1</source>
        <translation>Taviro Net 登录失败：%1</translation>
    </message>
    <message id="net.upload_network_error">
        <source>Network request failed.</source>
        <translation>网络请求失败。</translation>
    </message>
    <message id="net.upload_not_uploaded_batch_stopped">
        <source>Not uploaded (batch stopped)</source>
        <translation>未上传（批量已停止）</translation>
    </message>
    <message id="net.upload_payload_too_large">
        <source>Upload content is too large (HTTP 413); compress or remove the video</source>
        <translation>上传内容过大（HTTP 413）；请压缩或移除视频</translation>
    </message>
    <message id="net.upload_rate_limit_retry_exhausted">
        <source>Rate limit remained after one delayed retry</source>
        <translation>延迟重试一次后仍被限速</translation>
    </message>
    <message id="net.upload_rate_limited">
        <source>Request rate limited</source>
        <translation>请求被限速</translation>
    </message>
    <message id="net.upload_rate_limited_retrying_1">
        <source>Rate limited; retrying in %1 s</source>
        <translation>已被限速；%1 秒后重试</translation>
    </message>
    <message id="net.upload_reply_too_large">
        <source>The service's answer was larger than 16 MiB, so it was not read.</source>
        <translation>服务的应答超过 16 MiB，因此未读取。</translation>
    </message>
    <message id="net.upload_request_timed_out">
        <source>Request timed out.</source>
        <translation>请求超时。</translation>
    </message>
    <message id="net.upload_retry_failed">
        <source>Retry pending uploads</source>
        <translation>重试未完成的上传</translation>
    </message>
    <message id="net.upload_stage_local_file">
        <source>Open local upload file</source>
        <translation>打开要上传的本地文件</translation>
    </message>
    <message id="net.upload_stage_login">
        <source>Taviro Net sign-in</source>
        <translation>Taviro Net 登录</translation>
    </message>
    <message id="net.upload_stage_upload">
        <source>Chart upload</source>
        <translation>谱面上传</translation>
    </message>
    <message id="net.upload_uploading">
        <source>Uploading...</source>
        <translation>正在上传...</translation>
    </message>
    <message id="net.upload_uploading_1">
        <source>Uploading: %1</source>
        <translation>正在上传：%1</translation>
    </message>
    <message id="net.upload_waiting_before_next_1">
        <source>Next upload starts in %1 s</source>
        <translation>%1 秒后开始下一次上传</translation>
    </message>
    <message id="net.zip_package_1_2_3">
        <source>ZIP package: %1 -&gt; %2 (%3 ms)</source>
        <translation>ZIP 包：%1 -&gt; %2（%3 ms）</translation>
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
        <translation>合计</translation>
    </message>
    <message id="note_stats.touch">
        <source>Touch</source>
        <translation>Touch</translation>
    </message>
    <message id="pet.accessible_name">
        <source>Vorlane desktop pet</source>
        <translation>Vorlane 桌面宠物</translation>
    </message>
    <message id="pet.camera_mirror">
        <source>Mirror Camera</source>
        <translation>镜像相机</translation>
    </message>
    <message id="pet.enlarge">
        <source>Enlarge Desktop Pet</source>
        <translation>放大桌面宠物</translation>
    </message>
    <message id="pet.hide">
        <source>Hide Desktop Pet</source>
        <translation>隐藏桌面宠物</translation>
    </message>
    <message id="pet.reset_size">
        <source>Reset Desktop Pet Size</source>
        <translation>重置桌面宠物大小</translation>
    </message>
    <message id="pet.show">
        <source>Show Desktop Pet</source>
        <translation>显示桌面宠物</translation>
    </message>
    <message id="pet.shrink">
        <source>Shrink Desktop Pet</source>
        <translation>缩小桌面宠物</translation>
    </message>
    <message id="pet.window_title">
        <source>Vorlane Desktop Pet</source>
        <translation>Vorlane 桌面宠物</translation>
    </message>
    <message id="preferences.auto_completion">
        <source>Auto-completion</source>
        <translation>自动补全</translation>
    </message>
    <message id="preferences.block_input_methods_and_correct_full_width">
        <source>Turn off input methods + correct full-width characters</source>
        <translation>禁用输入法并纠正全角字符</translation>
    </message>
    <message id="preferences.completion.customize">
        <source>Custom candidates</source>
        <translation>自定义候选项</translation>
    </message>
    <message id="preferences.completion.delete">
        <source>Delete candidate</source>
        <translation>删除候选项</translation>
    </message>
    <message id="preferences.completion.division">
        <source>Beat subdivision</source>
        <translation>节拍细分</translation>
    </message>
    <message id="preferences.completion.division_hint">
        <source>Enter subdivision</source>
        <translation>输入细分</translation>
    </message>
    <message id="preferences.completion.duplicate">
        <source>This candidate already exists</source>
        <translation>该候选项已存在</translation>
    </message>
    <message id="preferences.completion.duration">
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message id="preferences.completion.duration_hint">
        <source>Enter duration</source>
        <translation>输入时长</translation>
    </message>
    <message id="preferences.completion.help">
        <source>&quot;Duration&quot; sets the completion list shown when typing [.
&quot;Beat subdivision&quot; sets the completion list shown when typing {.</source>
        <translation>“时长”设置输入 [ 时显示的补全列表。
“节拍细分”设置输入 { 时显示的补全列表。</translation>
    </message>
    <message id="preferences.completion.invalid_division">
        <source>Enter a positive integer</source>
        <translation>请输入正整数</translation>
    </message>
    <message id="preferences.completion.invalid_duration">
        <source>Enter a valid hold duration</source>
        <translation>请输入有效的持续时长</translation>
    </message>
    <message id="preferences.completion.invalid_duration_suffix">
        <source>Enter a valid duration suffix</source>
        <translation>请输入有效的时长后缀</translation>
    </message>
    <message id="preferences.completion.reset">
        <source>Restore defaults</source>
        <translation>恢复默认</translation>
    </message>
    <message id="preferences.completion.reset_hint">
        <source>Restore default state</source>
        <translation>恢复为默认状态</translation>
    </message>
    <message id="preferences.completion.reset_question">
        <source>Restore default candidates?</source>
        <translation>要恢复默认候选项吗？</translation>
    </message>
    <message id="preferences.correct_full_width_only">
        <source>Correct full-width characters only</source>
        <translation>仅纠正全角字符</translation>
    </message>
    <message id="preferences.editor_auto_wrap">
        <source>Word wrap</source>
        <translation>自动换行</translation>
    </message>
    <message id="preferences.editor_overview_ruler">
        <source>Overview ruler</source>
        <translation>概览标尺</translation>
    </message>
    <message id="preferences.editor_scroll_past_end">
        <source>Scroll to top of final line</source>
        <translation>可滚动至末行置顶</translation>
    </message>
    <message id="preferences.editor_selection_beat_display">
        <source>Show selection beat count</source>
        <translation>显示选区拍数</translation>
    </message>
    <message id="preferences.input_handling">
        <source>Input methods and character correction</source>
        <translation>输入法与字符校正</translation>
    </message>
    <message id="preferences.leave_input_unchanged">
        <source>Leave unchanged</source>
        <translation>保持输入不变</translation>
    </message>
    <message id="preferences.off">
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message id="preferences.on">
        <source>On</source>
        <translation>开</translation>
    </message>
    <message id="preferences.reset_notice.text">
        <source>The settings file could not be read because it is damaged, so the default settings are in use. The damaged file is kept as %1</source>
        <translation>设置文件已损坏，无法读取，现在使用默认设置。损坏的文件保留为 %1</translation>
    </message>
    <message id="preferences.reset_notice.title">
        <source>Settings reset to defaults</source>
        <translation>设置已恢复为默认值</translation>
    </message>
    <message id="preferences.save_blocked_notice.fifo">
        <source>a FIFO (named pipe) stands in the file's place.</source>
        <translation>文件所在位置是一个 FIFO（命名管道）。</translation>
    </message>
    <message id="preferences.save_blocked_notice.folder">
        <source>a folder stands in the file's place.</source>
        <translation>文件所在位置是一个文件夹。</translation>
    </message>
    <message id="preferences.save_blocked_notice.newer">
        <source>the file comes from a newer version of Vorlane and is kept as it is.</source>
        <translation>该文件来自更新版本的 Vorlane，将保持原样。</translation>
    </message>
    <message id="preferences.save_blocked_notice.special">
        <source>something other than a regular file stands in the file's place.</source>
        <translation>文件所在位置不是普通文件。</translation>
    </message>
    <message id="preferences.save_blocked_notice.text">
        <source>Settings cannot be saved to %1: %2 Changes made now last only until Vorlane closes.</source>
        <translation>无法将设置保存到 %1：%2现在所做的更改仅在 Vorlane 关闭前有效。</translation>
    </message>
    <message id="preferences.save_blocked_notice.title">
        <source>Settings cannot be saved</source>
        <translation>无法保存设置</translation>
    </message>
    <message id="preferences.save_blocked_notice.unreadable">
        <source>the file cannot be read, so it is not replaced.</source>
        <translation>该文件无法读取，因此不会被替换。</translation>
    </message>
    <message id="preferences.save_blocked_notice.unwritable">
        <source>the file or its folder cannot be written.</source>
        <translation>无法写入该文件或其所在文件夹。</translation>
    </message>
    <message id="preview.audio_unavailable.error_code">
        <source>Audio error code: %1</source>
        <translation>音频错误代码：%1</translation>
    </message>
    <message id="preview.audio_unavailable.message">
        <source>The audio output device could not be opened, so the preview is playing silently. Check the default output device in your system sound settings, or close any app that holds the device exclusively, then play again.</source>
        <translation>无法打开音频输出设备，因此预览正在静音播放。请在系统声音设置中检查默认输出设备，或关闭独占该设备的应用，然后重新播放。</translation>
    </message>
    <message id="preview.audio_unavailable.title">
        <source>Can't Play Sound</source>
        <translation>无法播放声音</translation>
    </message>
    <message id="preview.canvas.free_aspect">
        <source>Free Aspect</source>
        <translation>自由宽高比</translation>
    </message>
    <message id="preview.canvas.hide_pv">
        <source>Hide PV</source>
        <translation>隐藏 PV</translation>
    </message>
    <message id="preview.canvas.menu_description">
        <source>Open picture options</source>
        <translation>打开画面选项</translation>
    </message>
    <message id="preview.canvas.menu_tooltip">
        <source>Picture Options</source>
        <translation>画面选项</translation>
    </message>
    <message id="preview.pause">
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message id="preview.play">
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message id="preview.range_mode">
        <source>Range playback mode</source>
        <translation>区间播放模式</translation>
    </message>
    <message id="preview.stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="preview.window.always_on_top">
        <source>Keep Preview on Top</source>
        <translation>预览窗口置顶</translation>
    </message>
    <message id="preview.window.detach">
        <source>Detach Preview</source>
        <translation>分离预览</translation>
    </message>
    <message id="preview.window.disable_always_on_top">
        <source>Restore Normal Window Order</source>
        <translation>恢复正常窗口顺序</translation>
    </message>
    <message id="preview.window.dock">
        <source>Return to Main Window</source>
        <translation>返回主窗口</translation>
    </message>
    <message id="preview.window.show">
        <source>Show Preview Window</source>
        <translation>显示预览窗口</translation>
    </message>
    <message id="preview.window.title">
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message id="qml.1">
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message id="qml.1_errors_2_warnings">
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
    <message id="qml.1_has_not_yet_been_migrated_to_the_qml_interface">
        <source>%1 has not yet been migrated to the QML interface.</source>
        <translation>%1 尚未迁移到 QML 界面。</translation>
    </message>
    <message id="qml.1_line_2">
        <source>%1, line %2</source>
        <translation>%1，第 %2 行</translation>
    </message>
    <message id="qml.1x">
        <source>%1x</source>
        <translation>%1x</translation>
    </message>
    <message id="qml.about_vorlane">
        <source>About Vorlane</source>
        <translation>关于 Vorlane</translation>
    </message>
    <message id="qml.add">
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message id="qml.align_to_the_1_384_grid">
        <source>Align to 1/384 of a measure</source>
        <translation>对齐到 1/384 小节</translation>
    </message>
    <message id="qml.all_files">
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message id="qml.all_files_2">
        <source>All files (*.*)</source>
        <translation>所有文件 (*.*)</translation>
    </message>
    <message id="qml.analyzing">
        <source>Analyzing…</source>
        <translation>分析中…</translation>
    </message>
    <message id="qml.automatic">
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message id="qml.back">
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message id="qml.background_mask_opacity">
        <source>Background mask opacity</source>
        <translation>背景遮罩不透明度</translation>
    </message>
    <message id="qml.batch">
        <source>Batch</source>
        <translation>批量</translation>
    </message>
    <message id="qml.batch_compress_videos">
        <source>Batch-compress videos</source>
        <translation>批量压缩视频</translation>
    </message>
    <message id="qml.blur_radius">
        <source>Blur radius</source>
        <translation>模糊半径</translation>
    </message>
    <message id="qml.body_font_preview">
        <source>Body-font preview</source>
        <translation>正文字体预览</translation>
    </message>
    <message id="qml.bookmark_name">
        <source>Bookmark name</source>
        <translation>书签名称</translation>
    </message>
    <message id="qml.bookmarks">
        <source>Bookmarks</source>
        <translation>书签</translation>
    </message>
    <message id="qml.bpm">
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message id="qml.cancelling">
        <source>Cancelling…</source>
        <translation>正在取消…</translation>
    </message>
    <message id="qml.canvas_frame_rate">
        <source>Canvas frame rate</source>
        <translation>画布帧率</translation>
    </message>
    <message id="qml.chart">
        <source>Chart</source>
        <translation>谱面</translation>
    </message>
    <message id="qml.chart_designer_1">
        <source>Chart Designer: %1</source>
        <translation>谱师：%1</translation>
    </message>
    <message id="qml.choose_a_folder_to_scan">
        <source>Choose a folder to scan</source>
        <translation>选择要扫描的文件夹</translation>
    </message>
    <message id="qml.close_1">
        <source>Close %1</source>
        <translation>关闭 %1</translation>
    </message>
    <message id="qml.close_bottom_panel">
        <source>Close bottom panel</source>
        <translation>关闭底部面板</translation>
    </message>
    <message id="qml.close_ctrl_w">
        <source>Close (Ctrl+W)</source>
        <translation>关闭 (Ctrl+W)</translation>
    </message>
    <message id="qml.close_document">
        <source>Close document</source>
        <translation>关闭文档</translation>
    </message>
    <message id="qml.close_sidebar">
        <source>Close sidebar</source>
        <translation>关闭侧边栏</translation>
    </message>
    <message id="qml.collapse_bookmarks">
        <source>Collapse bookmarks</source>
        <translation>折叠书签</translation>
    </message>
    <message id="qml.count_in_beats">
        <source>Count-in beats</source>
        <translation>预备拍数</translation>
    </message>
    <message id="qml.create_bookmark">
        <source>Create bookmark</source>
        <translation>创建书签</translation>
    </message>
    <message id="qml.custom">
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message id="qml.delete_current_difficulty">
        <source>Delete current difficulty</source>
        <translation>删除当前难度</translation>
    </message>
    <message id="qml.detect">
        <source>Detect</source>
        <translation>检测</translation>
    </message>
    <message id="qml.difficulty_card_fonts">
        <source>Difficulty-card fonts</source>
        <translation>难度卡片字体</translation>
    </message>
    <message id="qml.enable_application_background">
        <source>Enable application background</source>
        <translation>启用应用背景</translation>
    </message>
    <message id="qml.enable_clock_count">
        <source>Enable clock_count</source>
        <translation>启用 clock_count</translation>
    </message>
    <message id="qml.errors">
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message id="qml.expand_bookmarks">
        <source>Expand bookmarks</source>
        <translation>展开书签</translation>
    </message>
    <message id="qml.export_selection">
        <source>Export selection</source>
        <translation>导出选区</translation>
    </message>
    <message id="qml.find_and_replace">
        <source>Find and replace</source>
        <translation>查找和替换</translation>
    </message>
    <message id="qml.follow_current_chart_source_position">
        <source>Follow current chart-source position</source>
        <translation>跟随谱面源码的当前位置</translation>
    </message>
    <message id="qml.format_syntax">
        <source>Output format</source>
        <translation>输出格式</translation>
    </message>
    <message id="qml.hand_radius">
        <source>Hand radius</source>
        <translation>手部半径</translation>
    </message>
    <message id="qml.hardware_decoding">
        <source>Hardware decoding</source>
        <translation>硬件解码</translation>
    </message>
    <message id="qml.hardware_decoding_unavailable">
        <source>Hardware decoding (this system decodes in software)</source>
        <translation>硬件解码（本系统使用软件解码）</translation>
    </message>
    <message id="qml.hud_font_area">
        <source>HUD font area</source>
        <translation>HUD 字体区域</translation>
    </message>
    <message id="qml.image_opacity">
        <source>Image opacity</source>
        <translation>图片不透明度</translation>
    </message>
    <message id="qml.import_hud_font">
        <source>Import HUD font</source>
        <translation>导入 HUD 字体</translation>
    </message>
    <message id="qml.import_intro_difficulty_card_fonts">
        <source>Import intro difficulty-card fonts</source>
        <translation>导入开场难度卡片字体</translation>
    </message>
    <message id="qml.insert_2_beats_of_black_screen_bpm_3_about_4_seconds_at_the_begi">
        <source>Insert %2 beats of black screen (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</source>
        <translation>在 %1 的开头插入 %2 拍的黑屏（BPM %3，约 %4 秒）。当前文件会备份为 %5。</translation>
    </message>
    <message id="qml.insert_2_beats_of_silence_bpm_3_about_4_seconds_at_the_beginning">
        <source>Insert %2 beats of silence (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</source>
        <translation>在 %1 的开头插入 %2 拍的静音（BPM %3，约 %4 秒）。当前文件会备份为 %5。</translation>
    </message>
    <message id="qml.interface">
        <source>Interface</source>
        <translation>界面</translation>
    </message>
    <message id="qml.jump_to_this_line">
        <source>Jump to this line</source>
        <translation>跳转到此行</translation>
    </message>
    <message id="qml.latency_calibration">
        <source>Latency calibration</source>
        <translation>延迟校准</translation>
    </message>
    <message id="qml.level">
        <source>Level</source>
        <translation>等级</translation>
    </message>
    <message id="qml.line_1_2">
        <source>Line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message id="qml.line_1_column_2">
        <source>Line %1, column %2</source>
        <translation>第 %1 行，第 %2 列</translation>
    </message>
    <message id="qml.match_case">
        <source>Match case</source>
        <translation>区分大小写</translation>
    </message>
    <message id="qml.maximize">
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message id="qml.milliseconds_value">
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message id="qml.minimize">
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message id="qml.more">
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message id="qml.muri_analysis">
        <source>Muri analysis</source>
        <translation>无理分析</translation>
    </message>
    <message id="qml.mute">
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message id="qml.mute_break_star_tail_judgement_sound">
        <source>Mute Break star-tail judgement sound</source>
        <translation>Break 星星尾部判定音静音</translation>
    </message>
    <message id="qml.n_errors">
        <source>%1 errors</source>
        <translation>%1 个错误</translation>
    </message>
    <message id="qml.n_warnings">
        <source>%1 warnings</source>
        <translation>%1 个警告</translation>
    </message>
    <message id="qml.navigate_back">
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message id="qml.navigate_forward">
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message id="qml.next">
        <source>Next</source>
        <translation>下一个</translation>
    </message>
    <message id="qml.no_background_image_selected">
        <source>No background image selected</source>
        <translation>未选择背景图片</translation>
    </message>
    <message id="qml.no_backups">
        <source>No backups</source>
        <translation>没有备份</translation>
    </message>
    <message id="qml.no_recent_documents">
        <source>No recent documents</source>
        <translation>没有最近的文档</translation>
    </message>
    <message id="qml.normal_rendering">
        <source>Normal rendering</source>
        <translation>正常渲染</translation>
    </message>
    <message id="qml.normalize_selected_lines_1_2">
        <source>Range: selected text within lines %1–%2</source>
        <translation>范围：第 %1–%2 行中选中的文本</translation>
    </message>
    <message id="qml.normalize_the_entire_chart_source">
        <source>Range: entire chart source</source>
        <translation>范围：整个谱面源码</translation>
    </message>
    <message id="qml.normalize_whole_chart">
        <source>Format Chart</source>
        <translation>谱面整理</translation>
    </message>
    <message id="qml.not_yet_available_in_qml">
        <source>Not yet available in QML</source>
        <translation>QML 中尚不可用</translation>
    </message>
    <message id="qml.offset">
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message id="qml.one_error">
        <source>1 error</source>
        <translation>1 个错误</translation>
    </message>
    <message id="qml.one_field_equals_value_per_line">
        <source>&amp;field=value</source>
        <translation>&amp;field=value</translation>
    </message>
    <message id="qml.one_warning">
        <source>1 warning</source>
        <translation>1 个警告</translation>
    </message>
    <message id="qml.open_bottom_panel">
        <source>Open bottom panel</source>
        <translation>打开底部面板</translation>
    </message>
    <message id="qml.open_chart_info_or_add_a_difficulty">
        <source>Open metadata, or add a difficulty</source>
        <translation>打开元数据，或添加难度</translation>
    </message>
    <message id="qml.open_metadata_a_difficulty_or_the_chart_again">
        <source>Open metadata or a difficulty from the sidebar, or open this chart again from File ▸ Open recent</source>
        <translation>从侧边栏打开元数据或难度，或从 文件 ▸ 最近打开 再次打开此谱面</translation>
    </message>
    <message id="qml.open_playback_speed_presets">
        <source>Open playback-speed presets</source>
        <translation>打开播放速度预设</translation>
    </message>
    <message id="qml.open_sidebar">
        <source>Open sidebar</source>
        <translation>打开侧边栏</translation>
    </message>
    <message id="qml.open_timeline_settings">
        <source>Open timeline settings</source>
        <translation>打开时间轴设置</translation>
    </message>
    <message id="qml.open_timeline_zoom_presets">
        <source>Open timeline zoom presets</source>
        <translation>打开时间轴缩放预设</translation>
    </message>
    <message id="qml.other_fields">
        <source>Other fields</source>
        <translation>其他字段</translation>
    </message>
    <message id="qml.output_folder">
        <source>Output folder</source>
        <translation>输出文件夹</translation>
    </message>
    <message id="qml.playback_speed">
        <source>Playback speed</source>
        <translation>播放速度</translation>
    </message>
    <message id="qml.preview_rendering_mode">
        <source>Preview rendering mode</source>
        <translation>预览渲染模式</translation>
    </message>
    <message id="qml.previous">
        <source>Previous</source>
        <translation>上一个</translation>
    </message>
    <message id="qml.pv_frame_rate">
        <source>PV frame rate</source>
        <translation>PV 帧率</translation>
    </message>
    <message id="qml.recording">
        <source>Recording…</source>
        <translation>正在录制…</translation>
    </message>
    <message id="qml.remove">
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message id="qml.render_level_as_text">
        <source>Render level as text</source>
        <translation>以文字绘制等级</translation>
    </message>
    <message id="qml.reset_hud_font">
        <source>Reset HUD font</source>
        <translation>重置 HUD 字体</translation>
    </message>
    <message id="qml.reset_intro_difficulty_card_fonts">
        <source>Reset intro difficulty-card fonts</source>
        <translation>重置开场难度卡片字体</translation>
    </message>
    <message id="qml.restore_all_defaults">
        <source>Restore all defaults</source>
        <translation>全部恢复默认</translation>
    </message>
    <message id="qml.restore_backup">
        <source>Restore backup</source>
        <translation>恢复备份</translation>
    </message>
    <message id="qml.restore_backup_1">
        <source>Restore backup (%1)</source>
        <translation>恢复备份（%1）</translation>
    </message>
    <message id="qml.restore_defaults">
        <source>Restore defaults</source>
        <translation>恢复默认</translation>
    </message>
    <message id="qml.restore_local_defaults">
        <source>Restore local defaults</source>
        <translation>恢复本地默认值</translation>
    </message>
    <message id="qml.save_entire_document">
        <source>Save entire document</source>
        <translation>保存整个文档</translation>
    </message>
    <message id="qml.save_simai_file">
        <source>Save Simai file</source>
        <translation>保存 Simai 文件</translation>
    </message>
    <message id="qml.scale_mode">
        <source>Scale mode</source>
        <translation>缩放方式</translation>
    </message>
    <message id="qml.select_current_line">
        <source>Select current line</source>
        <translation>选择当前行</translation>
    </message>
    <message id="qml.set_as_local_default">
        <source>Set as local default</source>
        <translation>设为本地默认值</translation>
    </message>
    <message id="qml.shortcut_moved">
        <source>Moved shortcut %1 from %2 to %3.</source>
        <translation>已将快捷键 %1 从 %2 移至 %3。</translation>
    </message>
    <message id="qml.shortcut_reserved">
        <source>Shortcut %1 is used by %2 and can't be assigned to %3.</source>
        <translation>快捷键 %1 已被 %2 使用，无法分配给 %3。</translation>
    </message>
    <message id="qml.shortcut_unassigned">
        <source>Not set</source>
        <translation>未设置</translation>
    </message>
    <message id="qml.show_all_open_editors">
        <source>Show all open editors</source>
        <translation>显示所有打开的编辑器</translation>
    </message>
    <message id="qml.show_chart_information">
        <source>Show chart information</source>
        <translation>显示谱面信息</translation>
    </message>
    <message id="qml.simai_files_txt_simai">
        <source>Simai files (*.txt *.simai)</source>
        <translation>Simai 文件 (*.txt *.simai)</translation>
    </message>
    <message id="qml.smooth_star_clear_animation">
        <source>Smooth slide rendering</source>
        <translation>平滑绘制星星滑动</translation>
    </message>
    <message id="qml.software_decoding">
        <source>Software decoding</source>
        <translation>软件解码</translation>
    </message>
    <message id="qml.sound_effect_volume">
        <source>Sound-effect volume</source>
        <translation>音效音量</translation>
    </message>
    <message id="qml.start_audition">
        <source>Start audition</source>
        <translation>开始试听</translation>
    </message>
    <message id="qml.start_compression">
        <source>Start compression</source>
        <translation>开始压缩</translation>
    </message>
    <message id="qml.subdivision">
        <source>Subdivision</source>
        <translation>细分</translation>
    </message>
    <message id="qml.the_current_difficulty_and_its_source_will_be_removed_from_the_d">
        <source>The current difficulty and its source will be removed from the document.</source>
        <translation>当前难度及其谱面将从文档中移除。</translation>
    </message>
    <message id="qml.this_entry_will_remain_here_and_become_available_when_the_featur">
        <source>This entry will remain here and become available when the feature is complete.</source>
        <translation>此条目将保留在这里，功能完成后即可使用。</translation>
    </message>
    <message id="qml.timeline_frame_rate">
        <source>Timeline frame rate</source>
        <translation>时间轴帧率</translation>
    </message>
    <message id="qml.timeline_settings">
        <source>Timeline settings</source>
        <translation>时间轴设置</translation>
    </message>
    <message id="qml.timeline_zoom">
        <source>Timeline zoom</source>
        <translation>时间轴缩放</translation>
    </message>
    <message id="qml.title_font_preview">
        <source>Title-font preview</source>
        <translation>标题字体预览</translation>
    </message>
    <message id="qml.tools">
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message id="qml.undo">
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message id="qml.unmute">
        <source>Unmute</source>
        <translation>取消静音</translation>
    </message>
    <message id="qml.video_decoding">
        <source>Video decoding</source>
        <translation>视频解码</translation>
    </message>
    <message id="qml.view_settings">
        <source>View settings</source>
        <translation>视图设置</translation>
    </message>
    <message id="qml.visuals">
        <source>Visuals</source>
        <translation>视觉</translation>
    </message>
    <message id="qml.whole_words">
        <source>Whole words</source>
        <translation>全词</translation>
    </message>
    <message id="qml.zoom_in">
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message id="qml.zoom_out">
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message id="setup.completion_hint">
        <source>Customize completion candidates in Preferences.</source>
        <translation>可在偏好设置中自定义补全候选项。</translation>
    </message>
    <message id="setup.configure">
        <source>Set up appearance, layout, navigation and the editor. You can change these later in Preferences.</source>
        <translation>设置外观、布局、导航和编辑器。之后可以在偏好设置中更改。</translation>
    </message>
    <message id="setup.finish">
        <source>Finish setup</source>
        <translation>完成设置</translation>
    </message>
    <message id="setup.import_pending">
        <source>Settings from the previous version were loaded, but saving failed. Check the configuration directory permissions and confirm appearance, layout, navigation and the editor.</source>
        <translation>已载入旧版本的设置，但保存失败。请检查配置目录的权限，并确认外观、布局、导航和编辑器。</translation>
    </message>
    <message id="setup.imported">
        <source>Settings from the previous version are in place. Confirm appearance, layout, navigation and the editor; you can change them later in Preferences.</source>
        <translation>已沿用旧版本的设置。请确认外观、布局、导航和编辑器；之后可以在偏好设置中更改。</translation>
    </message>
    <message id="setup.navigation_hint">
        <source>Standard mode: Sidebar tabs are grouped by function.
Classic mode: All functions are on one page, similar to the layout in earlier versions.</source>
        <translation>标准模式：侧边栏标签按功能分组。
经典模式：所有功能位于同一页面，与早期版本的布局相近。</translation>
    </message>
    <message id="setup.save_failed">
        <source>Settings could not be saved. Check configuration directory permissions and try again.</source>
        <translation>无法保存设置。请检查配置目录的权限后重试。</translation>
    </message>
    <message id="setup.skip">
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message id="setup.welcome">
        <source>Welcome to Vorlane</source>
        <translation>欢迎使用 Vorlane</translation>
    </message>
    <message id="setup.wizard">
        <source>Beginner guide</source>
        <translation>新手指南</translation>
    </message>
    <message id="shell.follow_code">
        <source>Follow Code</source>
        <translation>跟随代码</translation>
    </message>
    <message id="shell.timeline_measure_line_brightness">
        <source>Grid Line Brightness</source>
        <translation>网格线亮度</translation>
    </message>
    <message id="shell.timeline_waveform_brightness">
        <source>Waveform Brightness</source>
        <translation>波形亮度</translation>
    </message>
    <message id="shortcut.editor.overwrite_mode">
        <source>Overwrite Mode</source>
        <translation>覆写模式</translation>
    </message>
    <message id="shortcut.file.quit">
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message id="shortcut.preview.pause_display_hold">
        <source>Flip Judge Area / PV While Paused (Hold)</source>
        <translation>暂停时切换 判定区 / PV（按住）</translation>
    </message>
    <message id="shortcut.preview.play_pause_global">
        <source>Play/Pause Preview</source>
        <translation>播放/暂停预览</translation>
    </message>
    <message id="shortcut.preview.play_pause_non_text">
        <source>Play/Pause Preview (Outside Editor)</source>
        <translation>播放/暂停预览（编辑器外）</translation>
    </message>
    <message id="shortcut.preview.speed_down">
        <source>Playback Speed -</source>
        <translation>播放速度降低</translation>
    </message>
    <message id="shortcut.preview.speed_up">
        <source>Playback Speed +</source>
        <translation>播放速度提高</translation>
    </message>
    <message id="shortcut.preview.stop_or_play">
        <source>Stop or Play Preview</source>
        <translation>停止或播放预览</translation>
    </message>
    <message id="shortcut.timeline.zoom_in">
        <source>Timeline Zoom In</source>
        <translation>放大时间轴</translation>
    </message>
    <message id="shortcut.timeline.zoom_out">
        <source>Timeline Zoom Out</source>
        <translation>缩小时间轴</translation>
    </message>
    <message id="shortcut.transform.clear_complete_elements">
        <source>Clear Complete Elements</source>
        <translation>一键清空要素</translation>
    </message>
    <message id="shortcut.transform.reset_tap_notes">
        <source>Reset Tap Notes</source>
        <translation>重置摆键</translation>
    </message>
    <message id="shortcut.ui.zoom_in">
        <source>Zoom In Interface</source>
        <translation>放大界面</translation>
    </message>
    <message id="shortcut.ui.zoom_out">
        <source>Zoom Out Interface</source>
        <translation>缩小界面</translation>
    </message>
    <message id="shortcut.ui.zoom_reset">
        <source>Reset Interface Zoom</source>
        <translation>重置界面缩放</translation>
    </message>
    <message id="shortcuts.reset_notice.text">
        <source>The shortcuts file could not be read because it is damaged, so the default shortcuts are in use. The damaged file is kept as %1</source>
        <translation>快捷键文件已损坏，无法读取，现在使用默认快捷键。损坏的文件保留为 %1</translation>
    </message>
    <message id="shortcuts.reset_notice.title">
        <source>Shortcuts reset to defaults</source>
        <translation>快捷键已恢复为默认值</translation>
    </message>
    <message id="sidebar.add_difficulty">
        <source>+ Add Diff.</source>
        <translation>＋ 添加难度</translation>
    </message>
    <message id="sidebar.export">
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message id="sidebar.menu">
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message id="startup.argument_not_text">
        <source>The argument &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so it cannot name a file exactly and would name another one; nothing was opened or written. Rename the file or folder to a UTF-8 name.</source>
        <translation>参数“%1”不是 UTF-8 文本（以 \xNN 显示的字节），因此无法准确指定文件，会指向另一个文件；未打开或写入任何内容。请将该文件或文件夹重命名为 UTF-8 名称。</translation>
    </message>
    <message id="startup.display_lost">
        <source>The connection to the display was lost; unsaved changes are kept for the next start.</source>
        <translation>与显示器的连接已断开；未保存的更改已保留，下次启动时可恢复。</translation>
    </message>
    <message id="startup.display_unreachable">
        <source>The display &quot;%1&quot; named by DISPLAY cannot be reached: no X server answers there, or it refused this program. Set DISPLAY to a running display or run under xvfb-run.</source>
        <translation>无法连接 DISPLAY 指定的显示器“%1”：那里没有 X 服务器响应，或它拒绝了本程序。请将 DISPLAY 设为正在运行的显示，或在 xvfb-run 下运行。</translation>
    </message>
    <message id="startup.environment_not_text">
        <source>The folder in %1 (&quot;%2&quot;) is not UTF-8 text (the bytes shown as \xNN), so it cannot name a folder exactly and would name another one; nothing was opened or written. Set %1 to a folder with a UTF-8 name.</source>
        <translation>%1 中的文件夹（“%2”）不是 UTF-8 文本（以 \xNN 显示的字节），因此无法准确指定文件夹，会指向另一个文件夹；未打开或写入任何内容。请将 %1 设置为名称为 UTF-8 的文件夹。</translation>
    </message>
    <message id="startup.no_display">
        <source>No display found: set DISPLAY or run under xvfb-run</source>
        <translation>未找到显示器：请设置 DISPLAY 或在 xvfb-run 下运行</translation>
    </message>
    <message id="startup.qml_failed">
        <source>Failed to start QML UI (v2).</source>
        <translation>无法启动 QML 界面 (v2)。</translation>
    </message>
    <message id="startup.working_folder_not_text">
        <source>The working folder &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so the relative path &quot;%2&quot; cannot name a file exactly and would name another one; nothing was opened or written. Start in a folder with a UTF-8 name or give the full path.</source>
        <translation>工作文件夹“%1”不是 UTF-8 文本（以 \xNN 显示的字节），因此相对路径“%2”无法准确指定文件，会指向另一个文件；未打开或写入任何内容。请在名称为 UTF-8 的文件夹中启动，或提供完整路径。</translation>
    </message>
    <message id="status.restore_backup.loaded">
        <source>Restored from backup. Save to keep the changes.</source>
        <translation>已从备份恢复。保存后更改才会保留。</translation>
    </message>
    <message id="status.update_available">
        <source>Version %1 available</source>
        <translation>版本 %1 可用</translation>
    </message>
    <message id="timeline.playback_speed">
        <source>Playback Speed</source>
        <translation>播放速度</translation>
    </message>
    <message id="toast.operation_failed">
        <source>%1 failed: %2</source>
        <translation>%1 失败：%2</translation>
    </message>
    <message id="toast.operation_partially_failed">
        <source>%1 was applied only in part: %2</source>
        <translation>%1 仅部分生效：%2</translation>
    </message>
    <message id="toast.selection_required">
        <source>select part of the chart first</source>
        <translation>请先选择谱面的一部分</translation>
    </message>
    <message id="toast.subdivision_incompatible">
        <source>the selected beats do not fit that subdivision</source>
        <translation>所选节拍不符合该分音</translation>
    </message>
    <message id="toast.subdivision_limit">
        <source>the subdivision is already at its limit</source>
        <translation>分音已到达极限</translation>
    </message>
    <message id="track_metadata.background_image_exists_overwrite">
        <source>This chart already has cover media. Replace it? The old file will be kept as a backup.</source>
        <translation>此谱面已有封面。要替换吗？旧文件将保留为备份。</translation>
    </message>
    <message id="track_metadata.background_video_exists_overwrite">
        <source>This chart already has a PV. Replace it? The old file will be kept as a backup.</source>
        <translation>此谱面已有 PV。要替换吗？旧文件将保留为备份。</translation>
    </message>
    <message id="track_metadata.delete_pv">
        <source>Remove PV</source>
        <translation>移除 PV</translation>
    </message>
    <message id="track_metadata.delete_pv_confirm">
        <source>Remove the PV from this chart? It will be moved to a timestamped backup.</source>
        <translation>要从此谱面移除 PV 吗？它将被移至带时间戳的备份。</translation>
    </message>
    <message id="track_metadata.deleted_pv">
        <source>PV removed; the old file was kept as a backup.</source>
        <translation>已移除 PV；旧文件已保留为备份。</translation>
    </message>
    <message id="track_metadata.failed_to_decode_embedded_cover">
        <source>Failed to decode embedded cover (MIME=%1).</source>
        <translation>无法解码内嵌封面（MIME=%1）。</translation>
    </message>
    <message id="track_metadata.failed_to_import_media">
        <source>Could not import the media.

Error: %1</source>
        <translation>无法导入媒体。

错误：%1</translation>
    </message>
    <message id="track_metadata.failed_to_read_image">
        <source>The selected file could not be decoded as an image.</source>
        <translation>无法将所选文件解码为图像。</translation>
    </message>
    <message id="track_metadata.failed_to_remove_media">
        <source>Could not remove the PV.

Error: %1</source>
        <translation>无法移除 PV。

错误：%1</translation>
    </message>
    <message id="track_metadata.image_file_filter">
        <source>Images (*.jpg *.jpeg *.png)</source>
        <translation>图像 (*.jpg *.jpeg *.png)</translation>
    </message>
    <message id="track_metadata.import_background_video">
        <source>Import PV</source>
        <translation>导入 PV</translation>
    </message>
    <message id="track_metadata.import_file">
        <source>Import file</source>
        <translation>导入文件</translation>
    </message>
    <message id="track_metadata.imported_background_image">
        <source>Cover imported to %1.</source>
        <translation>封面已导入到 %1。</translation>
    </message>
    <message id="track_metadata.imported_background_video">
        <source>PV imported to %1.</source>
        <translation>PV 已导入到 %1。</translation>
    </message>
    <message id="track_metadata.metadata_audio_file_filter">
        <source>MP3 audio (*.mp3)</source>
        <translation>MP3 音频 (*.mp3)</translation>
    </message>
    <message id="track_metadata.no_id3v2_tag_was_found">
        <source>No ID3v2 tag was found in the selected MP3.</source>
        <translation>所选 MP3 中没有找到 ID3v2 标签。</translation>
    </message>
    <message id="track_metadata.overwrote_bg_jpg_with_embedded">
        <source>Replaced bg.jpg with the cover embedded in the audio file; the old file was kept as a backup.</source>
        <translation>已用音频文件内嵌的封面替换 bg.jpg；旧文件已保留为备份。</translation>
    </message>
    <message id="track_metadata.read_from_audio">
        <source>Read audio tags</source>
        <translation>读取音频标签</translation>
    </message>
    <message id="track_metadata.unsupported_media_file">
        <source>The selected media file has an unsupported format.</source>
        <translation>所选媒体文件的格式不受支持。</translation>
    </message>
    <message id="track_metadata.video_file_filter">
        <source>MP4 video (*.mp4)</source>
        <translation>MP4 视频 (*.mp4)</translation>
    </message>
    <message id="track_metadata.wrote_bg_jpg_from_the">
        <source>Wrote bg.jpg from the cover embedded in the audio file.</source>
        <translation>已根据音频文件内嵌的封面写入 bg.jpg。</translation>
    </message>
    <message id="validation.difficulty_header">
        <source>Chart information</source>
        <translation>谱面信息</translation>
    </message>
    <message id="validation.difficulty_level_missing">
        <source>Difficulty level is required.</source>
        <translation>需要填写难度等级。</translation>
    </message>
    <message id="validation.difficulty_level_missing_type">
        <source>Missing difficulty level</source>
        <translation>缺少难度等级</translation>
    </message>
    <message id="validation.findings_not_listed">
        <source>Findings not listed: %1</source>
        <translation>未列出的问题：%1 条</translation>
    </message>
    <message id="validation.muri.alert.muri">
        <source>Muri</source>
        <translation>无理</translation>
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
        <translation>多押</translation>
    </message>
    <message id="validation.muri.kind.overlap">
        <source>Overlap</source>
        <translation>叠键</translation>
    </message>
    <message id="validation.muri.kind.slide_head_tap">
        <source>Outer</source>
        <translation>外无</translation>
    </message>
    <message id="validation.muri.kind.slide_too_fast">
        <source>Inner</source>
        <translation>内无</translation>
    </message>
    <message id="validation.muri.kind.tap_on_slide">
        <source>Tail</source>
        <translation>撞尾</translation>
    </message>
    <message id="validation.muri.summary">
        <source>%1 muri, %2</source>
        <translation>%1 个无理配置，%2</translation>
    </message>
    <message id="validation.no_muri_issues_detected">
        <source>No muri issues detected.</source>
        <translation>未发现无理配置。</translation>
    </message>
    <message id="validation.no_syntax_errors_detected">
        <source>No syntax errors detected.</source>
        <translation>未发现语法错误。</translation>
    </message>
    <message id="validation.severity.error">
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message id="validation.severity.warning">
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message id="validation.tap_on_slide_threshold">
        <source>Tap-On-Slide Threshold</source>
        <translation>星星上点击阈值</translation>
    </message>
    <message id="video_export.add_intro">
        <source>Add intro</source>
        <translation>添加开场</translation>
    </message>
    <message id="video_export.cancel_export">
        <source>Cancel Export</source>
        <translation>取消导出</translation>
    </message>
    <message id="video_export.error_log_path">
        <source>Error log: %1</source>
        <translation>错误日志：%1</translation>
    </message>
    <message id="video_export.export_log_path">
        <source>Export log: %1</source>
        <translation>导出日志：%1</translation>
    </message>
    <message id="video_export.export_range">
        <source>Export Range</source>
        <translation>导出范围</translation>
    </message>
    <message id="video_export.filename">
        <source>File Name</source>
        <translation>文件名</translation>
    </message>
    <message id="video_export.intro">
        <source>Intro</source>
        <translation>开场</translation>
    </message>
    <message id="video_export.intro_audition">
        <source>Audition</source>
        <translation>试听</translation>
    </message>
    <message id="video_export.intro_audition_loop">
        <source>Loop audition</source>
        <translation>循环试听</translation>
    </message>
    <message id="video_export.intro_audition_stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="video_export.intro_music_copy_failed">
        <source>Could not copy the audio into the intro music folder.</source>
        <translation>无法将音频复制到开场音乐文件夹。</translation>
    </message>
    <message id="video_export.intro_music_import">
        <source>Import audio…</source>
        <translation>导入音频…</translation>
    </message>
    <message id="video_export.intro_music_segment">
        <source>Music segment</source>
        <translation>音乐片段</translation>
    </message>
    <message id="video_export.intro_pv_segment">
        <source>PV segment</source>
        <translation>PV 片段</translation>
    </message>
    <message id="video_export.intro_pv_start">
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message id="video_export.intro_style">
        <source>Intro style</source>
        <translation>开场样式</translation>
    </message>
    <message id="video_export.intro_style_classic">
        <source>Classic</source>
        <translation>经典</translation>
    </message>
    <message id="video_export.intro_style_pv_preview">
        <source>PV preview</source>
        <translation>PV 预览</translation>
    </message>
    <message id="video_export.output">
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message id="video_export.output_numbered">
        <source>A file of this name is already there, so the export writes %1.</source>
        <translation>已有同名文件，因此导出为 %1。</translation>
    </message>
    <message id="video_export.process_error_details">
        <source>Process error: %1</source>
        <translation>进程错误：%1</translation>
    </message>
    <message id="video_export.remaining_hours_minutes">
        <source>%1h %2m</source>
        <translation>%1小时%2分</translation>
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
        <translation>导出快照的输出为空</translation>
    </message>
    <message id="video_export.start_export">
        <source>Start Export</source>
        <translation>开始导出</translation>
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
        <translation>导出工作进程不存在</translation>
    </message>
    <message id="window.muri">
        <source>Muri</source>
        <translation>无理</translation>
    </message>
    <message id="window.restore">
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message id="window.syntax">
        <source>Syntax</source>
        <translation>语法</translation>
    </message>
    <message id="window.timeline">
        <source>Timeline</source>
        <translation>时间轴</translation>
    </message>
</context>
</TS>
