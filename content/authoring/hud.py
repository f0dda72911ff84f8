import os
import sys, math, random; sys.path.insert(0,os.path.dirname(os.path.abspath(__file__)))
from common import *
sys.path.insert(0,os.path.dirname(os.path.abspath(__file__)))
A='hud'
def burst(cx,cy,r1,r2,n,fill,rot=0,sw=6):
    pts=[]
    for i in range(2*n):
        a=math.pi*i/n+rot; r=r1 if i%2==0 else r2
        pts.append(f'{cx+r*math.cos(a):.1f},{cy+r*math.sin(a):.1f}')
    return f'<path d="M{" L".join(pts)} Z" fill="{fill}" stroke="{OUT}" stroke-width="{sw}" stroke-linejoin="round"/>'
def badge(label,c1,c2):
    d=rad('bg',[(0,c1),(1,c2)],cx=0.4,cy=0.35,r=0.7)
    b=(burst(110,110,104,84,14,'#ffd35a')+f'<circle cx="110" cy="110" r="76" fill="url(#bg)" stroke="{OUT}" stroke-width="7"/>'
       f'<path d="M58,84 Q110,40 162,84" stroke="#ffffff" stroke-width="8" fill="none" opacity="0.45" stroke-linecap="round"/>'
       +text(110,140,label,88,'#fff8e6',OUT,14))
    return svg(220,220,b,d)
write(A,'badge_x2',badge('x2','#ff9a3c','#e0301e'))
write(A,'badge_x3',badge('x3','#b884ff','#5a2ccf'))
def banner(label,c1,c2,wings=False,flames=False,font=None,size=96):
    d=lin('rb',[(0,c1),(1,c2)])+lin('gl',[(0,'#ffffff',0.5),(1,'#ffffff',0)])
    b=[]
    if flames:
        for i,x in enumerate(range(90,720,70)):
            h=60+30*((i*37)%3)
            b.append(f'<path d="M{x-34},120 Q{x-30},{120-h*0.6} {x},{120-h} Q{x+30},{120-h*0.6} {x+34},120 Z" fill="#ff9a1f" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
                     f'<path d="M{x-16},120 Q{x-12},{120-h*0.4} {x},{120-h*0.6} Q{x+12},{120-h*0.4} {x+16},120 Z" fill="#ffe27a"/>')
    if wings:
        for sgn in (-1,1):
            cx=400+sgn*300
            feathers=''.join(f'<path d="M{400+sgn*230},{110+k*22} Q{cx+sgn*70},{60+k*30} {cx+sgn*90},{90+k*36} Q{cx+sgn*20},{130+k*24} {400+sgn*230},{140+k*22} Z" fill="#fff8e6" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>' for k in range(3))
            b.append(feathers)
    # ribbon tails
    b.append(f'<path d="M60,120 L10,150 L40,180 L10,210 L100,210 L100,130 Z" fill="{c2}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
             f'<path d="M740,120 L790,150 L760,180 L790,210 L700,210 L700,130 Z" fill="{c2}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>')
    b.append(f'<path d="M70,90 Q400,40 730,90 L730,214 Q400,170 70,214 Z" fill="url(#rb)" stroke="{OUT}" stroke-width="7" stroke-linejoin="round"/>'
             f'<path d="M90,110 Q400,74 710,110 L710,130 Q400,96 90,130 Z" fill="url(#gl)"/>')
    b.append(text(400,178,label,size,'#fff8e6',OUT,16,font=font))
    return svg(800,260,''.join(b),d)
write(A,'banner_rage',banner('RAGE!','#ff6a3a','#c0261c',flames=True))
write(A,'banner_god',banner('GOD MODE','#ffd35a','#e0a020',wings=True))
write(A,'banner_rage_zh',banner('狂暴！','#ff6a3a','#c0261c',flames=True,font=CJK_FONT,size=92))
write(A,'banner_god_zh',banner('神力模式','#ffd35a','#e0a020',wings=True,font=CJK_FONT,size=92))
def warning(direction):
    d=lin('wg',[(0,'#ffd35a'),(1,'#ff8a1f')])
    pts='20,110 110,20 110,64 170,64 170,156 110,156 110,200' if direction=='left' else '170,110 80,20 80,64 20,64 20,156 80,156 80,200'
    tx=120 if direction=='left' else 70
    b=(f'<polygon points="{pts}" fill="url(#wg)" stroke="{OUT}" stroke-width="8" stroke-linejoin="round"/>'
       + text(tx+(12 if direction=="left" else -12),134,'!',78,'#e0301e','#fff8e6',8))
    return svg(190,220,b,d)
write(A,'warning_left',warning('left')); write(A,'warning_right',warning('right'))
RATINGS=[('good','Good!','#b6f06a','#4fa32a',104),('fantastic','Fantastic!','#9fefff','#2a8ad6',80),
         ('amazing','Amazing!','#ffe27a','#f08a1f',86),('epic','EPIC!','#ff9ad0','#c02a8a',108),('godlike','GODLIKE!','#fff3a0','#b03cff',84)]
ZH={'good':'好！','fantastic':'太棒了！','amazing':'惊人！','epic':'史诗！','godlike':'超神！'}
for key,label,c1,c2,size,suffix,font in [r+('',None) for r in RATINGS]+[(k,ZH[k],c1,c2,116,'_zh',CJK_FONT) for k,_,c1,c2,_ in RATINGS]:
    d=lin('rt',[(0,c1),(1,c2)])
    b=[]
    if key in ('epic','godlike'):
        b.append(burst(350,110,130 if key=='godlike' else 110,90 if key=='godlike' else 80,16,'#ffd35a',0.1,5))
    if key=='godlike':
        d+=rad('halo',[(0,'#ffffff',0.9),(1,'#b03cff',0)])
        b.insert(0,'<ellipse cx="350" cy="110" rx="340" ry="105" fill="url(#halo)"/>')
    b.append(text(350,110+size*0.36,label,size*1.45 if not font else size,'url(#rt)',OUT,18,extra='',font=font))
    write(A,f'rating_{key}{suffix}',svg(700,220,''.join(b),d))
# failed word backdrop: a torn paper splat behind the red word
rnd=random.Random(3); pts=[]
for i in range(28):
    a=2*math.pi*i/28; r=(1 if i%2 else 0.82)*rnd.uniform(0.9,1.05)
    pts.append(f'{380+360*r*math.cos(a):.1f},{150+130*r*math.sin(a):.1f}')
write(A,'failed_splat',svg(760,300,f'<path d="M{" L".join(pts)} Z" fill="#fff3d6" stroke="{OUT}" stroke-width="8" stroke-linejoin="round"/><path d="M{" L".join(pts)} Z" fill="#3b2314" opacity="0.08" transform="translate(8,10)"/>'))
def title(label,size,c1,c2,w,h,font=None):
    d=lin('tt',[(0,c1),(1,c2)])
    return svg(w,h,text(w/2,h/2+size*0.36,label,size,'url(#tt)',OUT,16,font=font),d)
write(A,'title_score',title('SCORE',110,'#fff3a0','#f29b38',600,150))
write(A,'title_highscore',title('NEW BEST!',110,'#fff3a0','#ff5a3a',720,170))
write(A,'title_score_zh',title('得分',110,'#fff3a0','#f29b38',600,150,CJK_FONT))
write(A,'title_highscore_zh',title('新纪录！',110,'#fff3a0','#ff5a3a',720,170,CJK_FONT))
# inline log sprite for texts: a log end
def log_end(w,h,hi='#f5d9a4',lo='#dcae6c'):
    d=rad('le',[(0,hi),(1,lo)])
    cx,cy,rx,ry=w/2,h/2,w/2-4,h/2-4
    return svg(w,h,f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#le)" stroke="{OUT}" stroke-width="{max(3,w/16):.1f}"/>'
       +''.join(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx*f:.1f}" ry="{ry*f:.1f}" fill="none" stroke="#b98148" stroke-width="{max(1.5,w/30):.1f}"/>' for f in (0.68,0.4))
       +f'<ellipse cx="{cx}" cy="{cy}" rx="{rx-w/14:.1f}" ry="{ry-w/14:.1f}" fill="none" stroke="#7d5230" stroke-width="{max(2,w/14):.1f}"/>',d)
write(A,'icon_log',log_end(64,64))
# scoreboards, one per character: a plank sign with a log-end disc on the left for the group number and a carved
# recess on the right where the tiles sit (the scene's layout insets match: disc centre x 130, recess x 236..852)
BOARDS={
 1:dict(hi='#c98a4e',lo='#9a6232',groove='#7d4e24',grain='#e0a86a',disc=('#f5d9a4','#dcae6c'),ring='#b98148',bark='#6e4426',nail='#9aa9b1',tile=('#f5d9a4','#dcae6c'),deco='grain'),
 2:dict(hi='#f4ead6',lo='#d9c7a2',groove='#b8a27a',grain='#ffffff',disc=('#fbf3e2','#e6d3ad'),ring='#c9b088',bark='#efe7d8',nail='#8a969c',tile=('#fff6e4','#e9d6b0'),deco='birch'),
 3:dict(hi='#d97a5a',lo='#a2402c',groove='#7a2a1c',grain='#f0a888',disc=('#f8cdb0','#e09a78'),ring='#c06a4c',bark='#5a2416',nail='#c9d2d6',tile=('#ffd2b8','#ec9c7c'),deco='petals'),
 4:dict(hi='#c4d2da',lo='#8aa0ae',groove='#6a808e',grain='#eef6fa',disc=('#f2f0e8','#cfd6d8'),ring='#9fb0b8',bark='#4e5a62',nail='#f4f8fa',tile=('#f4f7f8','#c8d6de'),deco='snow'),
 5:dict(hi='#b3cf62',lo='#72a032',groove='#4e7a1e',grain='#dcf0a0',disc=('#f0f2c0','#c8d88a'),ring='#98b056',bark='#3e6a1a',nail='#e8d27a',tile=('#f4f6c8','#cfe08c'),deco='vines'),
 6:dict(hi='#6a5780',lo='#3a2c52',groove='#2a1e3c',grain='#9a86b4',disc=('#f6e6a8','#d8b45a'),ring='#b08a3a',bark='#2a1e3c',nail='#ffd35a',tile=('#ffeaa8','#e0b44c'),deco='gold'),
}
def board(c):
    P=BOARDS[c]
    d=lin('pl',[(0,P['hi']),(1,P['lo'])])+rad('dk',[(0,P['disc'][0]),(1,P['disc'][1])])
    b=[f'<rect x="152" y="30" width="720" height="214" rx="30" fill="{OUT}" opacity="0.25"/>',
       f'<rect x="146" y="20" width="726" height="218" rx="30" fill="url(#pl)" stroke="{OUT}" stroke-width="8"/>',
       f'<path d="M152,128 Q510,120 866,130" stroke="{P["groove"]}" stroke-width="5" fill="none"/>',
       f'<rect x="236" y="40" width="616" height="178" rx="22" fill="{OUT}" opacity="0.28"/>',
       f'<rect x="236" y="40" width="616" height="178" rx="22" fill="none" stroke="{P["groove"]}" stroke-width="4"/>',
       f'<path d="M250,214 Q540,224 836,212" stroke="{P["grain"]}" stroke-width="4" fill="none" opacity="0.6" stroke-linecap="round"/>']
    b+= [f'<circle cx="{x}" cy="{y}" r="8" fill="{P["nail"]}" stroke="{OUT}" stroke-width="3"/>' for x,y in ((214,48),(214,210),(862,34),(862,226))]
    deco=P['deco']
    if deco=='grain':
        b.append(f'<path d="M270,32 q120,-4 240,2 M600,232 q140,4 240,-2" stroke="{P["grain"]}" stroke-width="4" fill="none" opacity="0.7" stroke-linecap="round"/>')
    elif deco=='birch':
        b+= [f'<path d="M{x},{y} q14,-4 28,0" stroke="#3b3b3b" stroke-width="5" fill="none" stroke-linecap="round" opacity="0.75"/>' for x,y in ((262,30),(420,232),(560,28),(700,234),(800,30))]
    elif deco=='petals':
        for x,y,r in ((300,26,0),(520,236,40),(760,24,-30),(842,236,70)):
            b.append(f'<g transform="translate({x},{y}) rotate({r})">'+''.join(f'<ellipse cx="0" cy="-9" rx="6" ry="10" fill="#ffd0e0" stroke="{OUT}" stroke-width="2.5" transform="rotate({a})"/>' for a in range(0,360,72))+f'<circle r="4" fill="#ffd35a"/></g>')
    elif deco=='snow':
        b.append(f'<path d="M160,30 Q200,4 250,22 Q300,2 360,20 Q420,0 480,20 Q540,4 600,22 Q660,2 720,20 Q780,4 830,22 Q856,12 866,34 L866,40 Q510,30 152,40 Z" fill="#ffffff" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')
        b+= [f'<path d="M{x},38 q4,18 0,26 q-4,-8 0,-26" fill="#e8f6ff" stroke="{OUT}" stroke-width="2.5"/>' for x in (300,560,790)]
    elif deco=='vines':
        b.append(f'<path d="M160,40 C260,10 330,60 430,26 S620,50 700,24 S820,46 860,30" stroke="#3e6a1a" stroke-width="6" fill="none" stroke-linecap="round"/>')
        b+= [f'<path d="M{x},{y} q14,-18 30,-6 q-12,18 -30,6 Z" fill="#86c150" stroke="{OUT}" stroke-width="3"/>' for x,y in ((250,30),(420,28),(560,40),(690,26),(800,36))]
    elif deco=='gold':
        b.append(f'<rect x="158" y="32" width="702" height="194" rx="22" fill="none" stroke="#ffd35a" stroke-width="4" opacity="0.9"/>')
        b+= [f'<path d="M{x},{y-9} L{x+4},{y-2} L{x+11},{y} L{x+4},{y+2} L{x},{y+9} L{x-4},{y+2} L{x-11},{y} L{x-4},{y-2} Z" fill="#fff3a0" stroke="{OUT}" stroke-width="2"/>' for x,y in ((320,230),(540,30),(780,232))]
    # the number's disc: a log end with bark
    b.append(f'<circle cx="130" cy="130" r="120" fill="{P["bark"]}" stroke="{OUT}" stroke-width="8"/>'
             f'<circle cx="130" cy="130" r="100" fill="url(#dk)" stroke="{OUT}" stroke-width="4"/>'
             +''.join(f'<circle cx="130" cy="130" r="{r}" fill="none" stroke="{P["ring"]}" stroke-width="3" opacity="0.7"/>' for r in (82,62,42))
             +f'<path d="M70,80 Q100,52 140,48" stroke="#ffffff" stroke-width="7" fill="none" opacity="0.35" stroke-linecap="round"/>')
    return svg(880,260,''.join(b),d)
def tile_active(c):
    hi,lo=BOARDS[c]['tile']
    return log_end(110,110,hi,lo)
def tile_inactive(c):
    P=BOARDS[c]
    return svg(110,110,f'<ellipse cx="55" cy="58" rx="46" ry="46" fill="{OUT}" opacity="0.55"/><ellipse cx="55" cy="55" rx="46" ry="46" fill="{P["groove"]}" stroke="{OUT}" stroke-width="5"/>'
               f'<ellipse cx="55" cy="55" rx="28" ry="28" fill="none" stroke="{P["lo"]}" stroke-width="4" opacity="0.8"/><ellipse cx="55" cy="55" rx="12" ry="12" fill="none" stroke="{P["lo"]}" stroke-width="3" opacity="0.6"/>')
for c in BOARDS:
    write(A,f'scoreboard_c{c}',board(c))
    write(A,f'tile_c{c}_active',tile_active(c))
    write(A,f'tile_c{c}_inactive',tile_inactive(c))
write(A,'tile_flash',svg(110,110,'<circle cx="55" cy="55" r="53" fill="url(#fl)"/>',rad('fl',[(0,'#ffffff'),(0.6,'#ffffff',0.8),(1,'#ffffff',0)])))
# particle pictures, drawn white-ish so the emitters' colours tint them: a four-point spark and a wood chip
write(A,'fx_spark',svg(40,40,'<path d="M20,0 L25,15 L40,20 L25,25 L20,40 L15,25 L0,20 L15,15 Z" fill="#ffffff"/><circle cx="20" cy="20" r="5" fill="#ffffff"/>'))
write(A,'fx_chip',svg(36,24,f'<path d="M4,10 L18,3 L33,8 L28,20 L10,21 Z" fill="#f5d9a4" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/><path d="M10,12 L26,10" stroke="#b98148" stroke-width="2"/>'))
tick='M30,84 L64,118 L132,40'
write(A,'tick',svg(160,160,f'<path d="{tick}" stroke="{OUT}" stroke-width="40" fill="none" stroke-linecap="round" stroke-linejoin="round"/><path d="{tick}" stroke="#7ed957" stroke-width="24" fill="none" stroke-linecap="round" stroke-linejoin="round"/><path d="M36,82 L64,108" stroke="#c9f59c" stroke-width="7" stroke-linecap="round"/>'))
write(A,'tick_white',svg(160,160,f'<path d="{tick}" stroke="#ffffff" stroke-width="40" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'))
# mini log and stump
d=lin('ml',[(0,'#a4703f'),(1,'#6e4426')])+rad('me',[(0,'#f5d9a4'),(1,'#dcae6c')])
write(A,'mini_log',svg(96,56,f'<path d="M14,8 L76,8 L76,48 L14,48 Q4,28 14,8 Z" fill="url(#ml)" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/><path d="M16,22 q30,-4 58,0 M18,36 q28,4 56,0" stroke="#4a2c17" stroke-width="2.5" fill="none" opacity="0.6"/><ellipse cx="78" cy="28" rx="13" ry="20" fill="url(#me)" stroke="{OUT}" stroke-width="4"/><ellipse cx="78" cy="28" rx="6" ry="10" fill="none" stroke="#b98148" stroke-width="2"/>',d))
def stump(white=False):
    d=lin('sb',[(0,'#a4703f'),(1,'#6e4426')])+rad('st',[(0,'#f5d9a4'),(1,'#d6a464')])
    if white:
        return svg(140,120,'<path d="M16,40 L16,96 Q6,112 24,112 L116,112 Q134,112 124,96 L124,40 Z" fill="#ffffff"/><ellipse cx="70" cy="40" rx="56" ry="24" fill="#ffffff"/>')
    return svg(140,120,f'<path d="M16,40 L16,96 Q6,112 24,112 L40,104 L56,114 L84,114 L100,104 L116,112 Q134,112 124,96 L124,40 Z" fill="url(#sb)" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
        f'<path d="M34,56 v40 M62,60 v44 M92,58 v40" stroke="#4a2c17" stroke-width="3" opacity="0.6"/>'
        f'<ellipse cx="70" cy="40" rx="56" ry="24" fill="url(#st)" stroke="{OUT}" stroke-width="5"/>'
        +''.join(f'<ellipse cx="70" cy="40" rx="{56*f:.0f}" ry="{24*f:.0f}" fill="none" stroke="#b98148" stroke-width="2.5"/>' for f in (0.7,0.45,0.2))
        +f'<path d="M100,20 q10,-16 4,-24 q14,6 8,22" fill="#86c150" stroke="{OUT}" stroke-width="3"/>',d)
write(A,'stump',stump()); write(A,'stump_white',stump(True))
# 9-slice button and panel: rounded, outlined, with a lip at the bottom
def button(pressed=False):
    d=lin('bt',[(0,'#ffb45a' if not pressed else '#f29b38'),(1,'#e0701e' if not pressed else '#c0561a')])
    lip='' if pressed else f'<rect x="6" y="18" width="228" height="96" rx="40" fill="#8a3c12" stroke="{OUT}" stroke-width="6"/>'
    y=6 if not pressed else 16
    return svg(240,120,lip+f'<rect x="6" y="{y}" width="228" height="96" rx="40" fill="url(#bt)" stroke="{OUT}" stroke-width="6"/>'
               f'<rect x="26" y="{y+10}" width="188" height="22" rx="11" fill="#ffffff" opacity="0.3"/>',d)
write(A,'button',button()); write(A,'button_pressed',button(True))
d=lin('pn',[(0,'#fff3d6'),(1,'#f3dcae')])
write(A,'panel',svg(300,300,f'<rect x="8" y="14" width="284" height="280" rx="56" fill="#c99a5b" stroke="{OUT}" stroke-width="7"/><rect x="8" y="6" width="284" height="276" rx="56" fill="url(#pn)" stroke="{OUT}" stroke-width="7"/><rect x="30" y="24" width="240" height="20" rx="10" fill="#ffffff" opacity="0.5"/>',d))
# 9-slice toast: a dark wood pill with a warm rim, so a cream message reads over any scenery
d=lin('ts',[(0,'#6b4126'),(1,'#4a2c17')])
write(A,'toast',svg(240,140,f'<rect x="6" y="14" width="228" height="120" rx="52" fill="#2a170b" opacity="0.45"/><rect x="6" y="6" width="228" height="120" rx="52" fill="url(#ts)" stroke="#f2c98a" stroke-width="6"/><rect x="32" y="18" width="176" height="16" rx="8" fill="#ffffff" opacity="0.14"/>',d))
# portraits for the characters screen
import chopper
def portrait(kind):
    head=chopper.head(chopper.PAL['normal'],'normal')
    inner=head.replace('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="232"','<svg x="34" y="20" width="188" height="218"',1)
    d=rad('pb',[(0,'#fff3d6'),(1,'#f2c98a')])
    ring=f'<circle cx="128" cy="128" r="120" fill="url(#pb)" stroke="{OUT}" stroke-width="8"/>'
    clip='<clipPath id="pc"><circle cx="128" cy="128" r="116"/></clipPath>'
    if kind=='locked':
        sil=inner.replace('<svg ','<svg opacity="1" ',1)
        body=(ring+f'<g clip-path="url(#pc)" style="filter:none"><g opacity="0.9">{sil}</g><circle cx="128" cy="128" r="120" fill="#3b2314" opacity="0.82"/></g>'
              f'<rect x="92" y="122" width="72" height="60" rx="10" fill="#ffd35a" stroke="{OUT}" stroke-width="6"/>'
              f'<path d="M104,122 v-18 a24,24 0 0 1 48,0 v18" fill="none" stroke="{OUT}" stroke-width="10"/><circle cx="128" cy="150" r="8" fill="{OUT}"/>')
    else:
        body=ring+f'<g clip-path="url(#pc)">{inner}</g>'
        if kind=='dim':
            body+='<circle cx="128" cy="128" r="120" fill="#f3e6cc" opacity="0.45"/>'
    return svg(256,256,body,d+clip)
write(A,'portrait_c1',portrait('active')); write(A,'portrait_c1_dim',portrait('dim')); write(A,'portrait_locked',portrait('locked'))
manifest(A,2048,{"button":{"slice":[48,48,48,48]},"button_pressed":{"slice":[48,48,48,48]},"panel":{"slice":[64,64,64,64]},
                 "toast":{"slice":[56,56,56,56]},"warning_left":{"pivot":[0.0,0.5]},"warning_right":{"pivot":[1.0,0.5]}})
print('hud ok')
# game logo for the landing and game-over screens, and its Chinese twin
def logo(line1,line2,font=None,s1=120,s2=150):
    d=lin('lg',[(0,'#ffe27a'),(1,'#f08a1f')])+lin('pl2',[(0,'#c98a4e'),(1,'#9a6232')])
    b=(f'<path d="M60,120 Q450,60 840,120 L820,380 Q450,340 80,380 Z" fill="url(#pl2)" stroke="{OUT}" stroke-width="10" stroke-linejoin="round"/>'
       f'<path d="M90,220 Q450,180 810,220" stroke="#7d4e24" stroke-width="6" fill="none"/>'
       f'<path d="M150,40 L140,130 M750,40 L760,130" stroke="{OUT}" stroke-width="10"/>'
       +''.join(f'<circle cx="{x}" cy="{y}" r="10" fill="#9aa9b1" stroke="{OUT}" stroke-width="4"/>' for x,y in ((110,140),(790,140),(120,350),(780,350)))
       +text(450,200,line1,s1,'url(#lg)',OUT,18,font=font)+text(450,340,line2,s2,'url(#lg)',OUT,20,font=font)
       +f'<path d="M640,20 l40,60 l-30,10 Z" fill="#86c150" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')
    return svg(900,420,b,d)
write(A,'logo',logo('GROVE','CLEAVE'))
write(A,'logo_zh',logo('林间','劈木',CJK_FONT,130,150))
print('logo ok')
