; the sound chapter: a voice with each line, an effect, looping effects that fade in, out and
; cross-fade, the pool, and music (Ogg, or the stream format when the game ships that)
:TOP
@BG BG_SKY,0
@MUSIC 1
>カイ
@CV KAI001
「聞こえる？　風の音がするよ」
@SE CHIME
@SELOOP WIND,1
[CV KAI002]風が強くなってきました。
@UNTIL 1
@LPSEFO 500,1
@LPSEFI RAIN,500,2
雨が降り始めました。
@LPSEXF WAVE,250
@MUSIC -100
波の音が聞こえます。
@SEOFF 0
@MULTI POP
@MULTI CHIME
静かになりました。
@CLS
@JMP MENU
