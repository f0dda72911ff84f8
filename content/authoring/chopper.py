import os
import sys; sys.path.insert(0,os.path.dirname(os.path.abspath(__file__)))
from common import *
A='chopper_c1'
def dark(c,f=0.8):
    c=c.lstrip('#'); r,g,b=(int(c[i:i+2],16) for i in (0,2,4))
    return '#%02x%02x%02x'%(int(r*f),int(g*f),int(b*f))
PAL={
 'normal':dict(skin='#f6c39a',shade='#e09f76',beard='#8f4c22',beardHi='#b36a37',shirt='#d8452f',shirtHi='#ea6a4e',plaid='#5a1a12',
               jeans='#4a6fa5',jeansHi='#6a8fc4',boot='#5a3520',hat='#2f7d5a',hatHi='#49a077',eye='#2b1a10',steel=('#eef3f5','#9aa9b1'),edge='#ffffff'),
 'rage':dict(skin='#f08a68',shade='#c85f47',beard='#5e2612',beardHi='#7d3a1d',shirt='#8e1f1a',shirtHi='#b33026',plaid='#1f0806',
               jeans='#34466e',jeansHi='#4b5f8e',boot='#3d2214',hat='#c8261c',hatHi='#ee4a36',eye='#ffe45a',steel=('#fff0a0','#ff5a1f'),edge='#fff7c2'),
}
SW=6
def plaid_defs(p,id):
    return (f'<pattern id="{id}" width="48" height="48" patternUnits="userSpaceOnUse">'
            f'<rect width="48" height="48" fill="{p["shirt"]}"/>'
            f'<rect x="0" y="18" width="48" height="12" fill="{p["plaid"]}" opacity="0.45"/>'
            f'<rect x="18" y="0" width="12" height="48" fill="{p["plaid"]}" opacity="0.45"/>'
            f'<rect x="0" y="40" width="48" height="3" fill="{p["shirtHi"]}" opacity="0.7"/>'
            f'<rect x="40" y="0" width="3" height="48" fill="{p["shirtHi"]}" opacity="0.7"/></pattern>')
def head(p,mode):
    d=plaid_defs(p,'pl')+rad('sk',[(0,p['skin']),(1,p['shade'])],cx=0.45,cy=0.4,r=0.6)+lin('bd',[(0,p['beardHi']),(1,p['beard'])])
    b=[]
    b.append(f'<rect x="78" y="190" width="44" height="40" rx="10" fill="{p["shade"]}" stroke="{OUT}" stroke-width="{SW}"/>')
    b.append(f'<ellipse cx="32" cy="122" rx="16" ry="20" fill="{p["shade"]}" stroke="{OUT}" stroke-width="{SW}"/>')
    b.append(f'<ellipse cx="168" cy="122" rx="16" ry="20" fill="{p["shade"]}" stroke="{OUT}" stroke-width="{SW}"/>')
    b.append(f'<ellipse cx="100" cy="118" rx="70" ry="76" fill="url(#sk)" stroke="{OUT}" stroke-width="{SW}"/>')
    # beard: a bumpy shield from cheek to cheek
    b.append(f'<path d="M34,118 Q36,170 62,196 Q80,222 100,216 Q120,222 138,196 Q164,170 166,118 Q150,150 128,146 Q100,136 72,146 Q50,150 34,118 Z" fill="url(#bd)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>')
    b.append(f'<path d="M70,176 q10,10 6,22 M100,186 q4,12 0,24 M130,176 q-10,10 -6,22" stroke="{dark(p["beard"],0.7)}" stroke-width="4" fill="none" stroke-linecap="round"/>')
    # moustache and nose
    b.append(f'<path d="M100,150 Q80,140 62,156 Q78,168 100,158 Q122,168 138,156 Q120,140 100,150 Z" fill="{p["beardHi"]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')
    b.append(f'<ellipse cx="100" cy="134" rx="17" ry="14" fill="{p["shade"]}" stroke="{OUT}" stroke-width="5"/>'
             f'<ellipse cx="95" cy="129" rx="6" ry="4" fill="#ffffff" opacity="0.45"/>')
    if mode=='normal':
        b.append(f'<ellipse cx="74" cy="106" rx="8" ry="10" fill="{p["eye"]}"/><ellipse cx="126" cy="106" rx="8" ry="10" fill="{p["eye"]}"/>'
                 f'<circle cx="77" cy="102" r="3" fill="#fff"/><circle cx="129" cy="102" r="3" fill="#fff"/>'
                 f'<path d="M60,86 q14,-10 28,-2 M112,84 q14,-8 28,2" stroke="{p["beard"]}" stroke-width="7" fill="none" stroke-linecap="round"/>'
                 f'<ellipse cx="58" cy="130" rx="12" ry="7" fill="#ff8a7a" opacity="0.45"/><ellipse cx="142" cy="130" rx="12" ry="7" fill="#ff8a7a" opacity="0.45"/>')
    else:
        d+=rad('eg',[(0,'#ffffff'),(0.4,p['eye']),(1,'#ff7a00',0)])
        b.append(f'<circle cx="74" cy="108" r="22" fill="url(#eg)"/><circle cx="126" cy="108" r="22" fill="url(#eg)"/>'
                 f'<path d="M64,104 L86,110 L66,114 Z" fill="#fff8c8" stroke="{OUT}" stroke-width="3"/><path d="M136,104 L114,110 L134,114 Z" fill="#fff8c8" stroke="{OUT}" stroke-width="3"/>'
                 f'<path d="M56,84 L92,100 M144,84 L108,100" stroke="{OUT}" stroke-width="10" stroke-linecap="round"/>'
                 f'<path d="M80,172 L120,172 L116,186 L84,186 Z" fill="#fff4e6" stroke="{OUT}" stroke-width="4"/><path d="M90,172 v14 M100,172 v14 M110,172 v14" stroke="{OUT}" stroke-width="2.5"/>'
                 f'<path d="M24,40 q-10,-16 4,-26 q-2,12 10,14 M176,40 q10,-16 -4,-26 q2,12 -10,14" fill="#ffffff" opacity="0.7" stroke="{OUT}" stroke-width="3"/>')
    # beanie (normal) or bandana (rage)
    if mode=='normal':
        b.append(f'<path d="M30,92 Q30,22 100,20 Q170,22 170,92 Z" fill="{p["hat"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                 f'<path d="M44,48 Q100,30 156,48" stroke="{p["hatHi"]}" stroke-width="6" fill="none" opacity="0.8"/>'
                 f'<rect x="24" y="76" width="152" height="26" rx="12" fill="{p["hatHi"]}" stroke="{OUT}" stroke-width="{SW}"/>'
                 f'<path d="M40,80 v18 M58,80 v18 M76,80 v18 M94,80 v18 M112,80 v18 M130,80 v18 M148,80 v18 M164,82 v14" stroke="{p["hat"]}" stroke-width="4"/>'
                 f'<circle cx="100" cy="16" r="14" fill="#f4ecd8" stroke="{OUT}" stroke-width="5"/>')
    else:
        b.append(f'<path d="M30,86 Q34,34 100,30 Q166,34 170,86 Q100,70 30,86 Z" fill="{p["hat"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                 f'<circle cx="70" cy="56" r="5" fill="#ffffff" opacity="0.8"/><circle cx="108" cy="48" r="5" fill="#ffffff" opacity="0.8"/><circle cx="138" cy="62" r="5" fill="#ffffff" opacity="0.8"/>'
                 f'<path d="M166,70 q24,-4 30,14 q-14,-2 -20,8 q-4,-12 -14,-10 Z" fill="{p["hatHi"]}" stroke="{OUT}" stroke-width="4"/>')
    return svg(200,232,''.join(b),d)
def torso(p,mode):
    d=plaid_defs(p,'pl')+lin('sh',[(0,'#000',0),(1,'#000',0.25)],0,0,1,0)
    b=[f'<path d="M26,40 Q30,14 70,10 L170,10 Q210,14 214,40 L206,250 Q120,262 34,250 Z" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
       f'<path d="M150,12 L170,10 Q210,14 214,40 L206,250 Q180,255 160,256 Z" fill="url(#sh)"/>',
       # collar and the beard's shadow
       f'<path d="M84,10 L120,58 L156,10" fill="{dark(p["shirt"],0.7)}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>',
       f'<path d="M92,10 L120,44 L148,10 Z" fill="{p["skin"]}"/>',
       # buttons and pocket
       f'<circle cx="120" cy="96" r="6" fill="#f4ecd8" stroke="{OUT}" stroke-width="3"/><circle cx="120" cy="146" r="6" fill="#f4ecd8" stroke="{OUT}" stroke-width="3"/><circle cx="120" cy="196" r="6" fill="#f4ecd8" stroke="{OUT}" stroke-width="3"/>',
       f'<path d="M54,88 h40 v34 q-20,8 -40,0 Z" fill="{dark(p["shirt"],0.85)}" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>',
       # suspenders
       f'<path d="M66,12 L74,252 M174,12 L166,252" stroke="{dark(p["jeans"],0.8)}" stroke-width="14"/>',
       f'<path d="M66,12 L74,252 M174,12 L166,252" stroke="{OUT}" stroke-width="2" opacity="0.5"/>',
       # belt and buckle
       f'<path d="M32,244 Q120,256 208,244 L206,278 Q120,290 34,278 Z" fill="#4a2c17" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
       f'<rect x="100" y="250" width="40" height="30" rx="6" fill="#f2c14e" stroke="{OUT}" stroke-width="4"/><rect x="110" y="258" width="20" height="14" rx="3" fill="#4a2c17"/>',
       f'<path d="M38,282 Q120,294 202,282 L200,298 L40,298 Z" fill="{p["jeans"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>']
    if mode=='rage':
        b.append(f'<path d="M40,120 q30,20 10,60 M196,110 q-26,24 -6,62" stroke="#ff9a3c" stroke-width="5" fill="none" opacity="0.7" stroke-linecap="round"/>')
    return svg(240,300,''.join(b),d)
def upper_arm(p,mode):
    d=plaid_defs(p,'pl')
    b=f'<rect x="10" y="6" width="60" height="146" rx="30" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}"/><path d="M52,20 v116" stroke="#000" stroke-width="14" opacity="0.15" stroke-linecap="round"/>'
    return svg(80,160,b,d)
def lower_arm(p,mode):
    d=lin('ar',[(0,p['skin']),(1,p['shade'])],0,0,1,0)+plaid_defs(p,'pl')
    b=(f'<rect x="12" y="30" width="50" height="114" rx="25" fill="url(#ar)" stroke="{OUT}" stroke-width="{SW}"/>'
       f'<path d="M24,70 q6,4 12,0 M30,96 q6,4 12,0" stroke="{p["beard"]}" stroke-width="3" fill="none" opacity="0.6"/>'
       f'<rect x="6" y="6" width="62" height="40" rx="16" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}"/>'
       f'<path d="M10,32 h54" stroke="{p["shirtHi"]}" stroke-width="4" opacity="0.8"/>')
    return svg(74,150,b,d)
def hand(p,mode):
    d=rad('hs',[(0,p['skin']),(1,p['shade'])],cx=0.4,cy=0.35,r=0.7)
    b=(f'<path d="M14,22 Q12,6 40,8 Q68,6 66,24 L68,56 Q66,74 40,74 Q12,74 12,54 Z" fill="url(#hs)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
       f'<path d="M24,44 h32 M24,56 h32" stroke="{OUT}" stroke-width="3.5" stroke-linecap="round" opacity="0.7"/>'
       f'<path d="M12,30 q-8,10 2,20" stroke="{OUT}" stroke-width="4" fill="{p["shade"]}"/>')
    return svg(80,80,b,d)
def leg(p,mode):
    d=lin('jn',[(0,p['jeansHi']),(0.6,p['jeans']),(1,dark(p['jeans'],0.8))],0,0,1,0)
    b=(f'<path d="M18,8 L92,8 L88,220 L22,220 Z" fill="url(#jn)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
       f'<path d="M55,14 v196" stroke="#f2c14e" stroke-width="2.5" stroke-dasharray="8 6" opacity="0.7"/>'
       f'<path d="M24,196 h62" stroke="{dark(p["jeans"],0.7)}" stroke-width="8"/>'
       f'<path d="M14,214 Q14,204 30,204 L80,204 Q90,204 92,214 L104,250 Q106,272 84,272 L20,272 Q8,272 10,254 Z" fill="{p["boot"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
       f'<path d="M16,262 h84" stroke="#2a170c" stroke-width="8"/><path d="M34,214 h30" stroke="#ffffff" stroke-width="4" opacity="0.3" stroke-linecap="round"/>')
    return svg(110,280,b,d)
def axe(p,mode):
    d=(lin('hd',[(0,'#d9a066'),(0.5,'#b97d46'),(1,'#8a5a30')],0,0,1,0)
       +lin('st',[(0,p['steel'][0]),(1,p['steel'][1])],0,0,1,1))
    b=[]
    if mode=='rage':
        d+=rad('gl',[(0,'#fff3a0',0.9),(0.5,'#ff8a1f',0.55),(1,'#ff3a00',0)])
        b.append('<ellipse cx="92" cy="86" rx="70" ry="84" fill="url(#gl)"/>')
    b.append(f'<rect x="62" y="40" width="26" height="392" rx="13" fill="url(#hd)" stroke="{OUT}" stroke-width="{SW}"/>')
    b.append(f'<path d="M70,120 q4,80 0,160 M80,300 q3,50 0,100" stroke="#7a4a24" stroke-width="3" fill="none" opacity="0.6"/>')
    b.append(f'<rect x="58" y="346" width="34" height="70" rx="10" fill="#3b2a22" stroke="{OUT}" stroke-width="4"/><path d="M60,360 h30 M60,376 h30 M60,392 h30" stroke="#6b5040" stroke-width="3"/>')
    # head: poll on the left, a broad bearded blade on the right, drawn large so it reads at speed
    b.append('<g transform="translate(75,90) scale(1.3) translate(-75,-90)">')
    b.append(f'<path d="M52,44 L92,40 Q120,44 128,26 Q150,60 146,96 Q142,130 124,150 Q114,126 92,124 L52,120 Q40,82 52,44 Z" fill="url(#st)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>')
    b.append(f'<path d="M132,34 Q148,64 144,96 Q140,126 126,144" stroke="{p["edge"]}" stroke-width="5" fill="none" stroke-linecap="round"/>')
    b.append(f'<rect x="50" y="56" width="44" height="52" rx="8" fill="{dark(p["steel"][1],0.85)}" stroke="{OUT}" stroke-width="4"/>')
    b.append(f'<circle cx="72" cy="82" r="6" fill="{p["steel"][0]}" stroke="{OUT}" stroke-width="3"/>')
    if mode=='rage':
        b.append(f'<path d="M118,24 q-6,-14 6,-22 q-2,12 10,12 q4,-10 12,-8 q-8,12 2,24 Z" fill="#ffb43c" stroke="{OUT}" stroke-width="3"/>')
    b.append('</g>')
    return svg(190,480,'<g transform="translate(0,34)">'+''.join(b)+'</g>',d)
PARTS={'head':(head,[0.5,0.05]),'torso':(torso,[0.5,0.06]),'upper_arm':(upper_arm,[0.5,0.92]),'lower_arm':(lower_arm,[0.5,0.9]),
       'hand':(hand,[0.5,0.88]),'leg':(leg,[0.5,0.95]),'axe':(axe,[0.39,0.14])}
def main():
    regions={}
    for mode,p in PAL.items():
        back={k:(dark(v,0.8) if isinstance(v,str) and v.startswith('#') else v) for k,v in p.items()}
        for name,(fn,pivot) in PARTS.items():
            if name in ('upper_arm','lower_arm','hand','leg'):
                for side,pal in (('back',back),('front',p)):
                    write(A,f'{mode}_{name}_{side}',fn(pal,mode)); regions[f'{mode}_{name}_{side}']={"pivot":pivot}
            else:
                write(A,f'{mode}_{name}',fn(p,mode)); regions[f'{mode}_{name}']={"pivot":pivot}
    manifest(A,2048,regions)
    print('chopper ok')

if __name__=='__main__':
    main()
